def main():
    i = 0
    c = 0
    while i < 5000000:
        i = i + 1
        if i % 3 == 0:
            c = c + 1
    print(c)
main()
