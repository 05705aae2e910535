from math import sin, cos, sqrt
def main():
    s = 0.0
    for i in range(1, 2000001):
        s = s + sin(i) * cos(i) + sqrt(i)
    print(int(s))
main()
