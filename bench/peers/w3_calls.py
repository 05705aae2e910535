def twice(n):
    return n * 2
def main():
    s = 0
    for i in range(1, 2000001):
        s = s + twice(i)
    print(s)
main()
