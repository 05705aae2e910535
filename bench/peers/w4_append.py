def main():
    s = ""
    for i in range(1, 200001):
        s = s + "%6d" % i
    print(len(s))
main()
