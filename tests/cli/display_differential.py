#!/usr/bin/env python3
"""Shown results against exact arithmetic.

Random expressions of + - * / with whole and decimal numbers go through quillmox-cli at 0, 2, 10
and 15 decimals, all lines of one setting in one run. Each shown value is checked twice:
- against the display rule applied to the binary value (computed with Python floats, which follow
  the same IEEE arithmetic): at most 15 significant digits rounded half away from zero, every
  digit of a whole number below 2^53, then rounded half away from zero to the decimals, exponent
  form for a nonzero value that would show as 0 or beyond 21 plain digits;
- whenever the true value (Python fractions) has at most 15 significant digits, against the
  exactly rounded true value. The few expressions whose binary arithmetic itself lost the value
  (a difference of nearly equal numbers) are counted, and must stay rare.
"""
import decimal
import random
import subprocess
import sys
from fractions import Fraction

CLI = sys.argv[1]
SEED = 20261214
COUNT = 1500
DECIMALS = (0, 2, 10, 15)
MAX_PLAIN = 21

decimal.getcontext().prec = 1000
decimal.getcontext().Emin = -9999
decimal.getcontext().Emax = 9999


def random_number(rng):
    """A positive whole or decimal literal, as people type them."""
    kind = rng.random()
    if kind < 0.4:
        return str(rng.randint(1, 10 ** rng.randint(1, 9)))
    whole = rng.randint(0, 10 ** rng.randint(1, 8))
    fraction = rng.randint(1, 10 ** rng.randint(1, 5) - 1)
    digits = rng.randint(len(str(fraction)), 6)
    return "%d.%0*d" % (whole, digits, fraction)


def random_expression(rng, depth=0):
    terms = [random_number(rng) if depth > 1 or rng.random() < 0.75 else "(" + random_expression(rng, depth + 1) + ")"
             for _ in range(rng.randint(2, 4 if depth == 0 else 3))]
    text = terms[0]
    for term in terms[1:]:
        text += " " + rng.choice("+-*/") + " " + term
    return text


def evaluate(expression, number):
    """The expression with each literal turned into number(literal): Fraction or float."""
    tokens = expression.replace("(", " ( ").replace(")", " ) ").split()
    code = " ".join("number(%r)" % t if t[0].isdigit() else t for t in tokens)
    return eval(code, {"number": number})  # the generator's own texts only


def exponent_text(d):
    """1.23E4 from a Decimal: mantissa without trailing zeros, exponent without plus sign."""
    sign, digits, exponent = d.normalize().as_tuple()
    digits = "".join(map(str, digits))
    power = exponent + len(digits) - 1
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return ("-" if sign else "") + mantissa + "E" + str(power)


def fifteen_digits(d):
    """d rounded half away from zero to 15 significant digits."""
    if d == 0:
        return d
    power = d.adjusted()
    return d.quantize(decimal.Decimal(1).scaleb(power - 14), rounding=decimal.ROUND_HALF_UP)


def shown_text(shown, places):
    """The text of a number given by its shown digits, at `places` decimals, trailing zeros
    dropped; exponent form for a nonzero number that rounds to 0 or grows too long."""
    rounded = shown.quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)
    if rounded == 0 and shown != 0:
        return exponent_text(shown)
    text = "{:f}".format(rounded)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text in ("-0", "0"):
        text = "0"
    if len(text.lstrip("-")) > MAX_PLAIN:
        return exponent_text(shown)
    return text


def shown_digits(x):
    """The digits a double is shown with: every digit of a whole number below 2^53, else 15."""
    exact = decimal.Decimal(x)
    return exact if x == int(x) and abs(x) < 2 ** 53 else fifteen_digits(exact)


def significant_digits(f):
    """The number of significant decimal digits of a Fraction, or None when it has no finite
    decimal expansion."""
    den = f.denominator
    for p in (2, 5):
        while den % p == 0:
            den //= p
    if den != 1:
        return None
    d = decimal.Decimal(f.numerator) / decimal.Decimal(f.denominator)
    return len(d.normalize().as_tuple().digits) if f != 0 else 1


def main():
    rng = random.Random(SEED)
    expressions = [random_expression(rng) for _ in range(COUNT)]
    cases = []
    for e in expressions:
        try:
            cases.append((e, evaluate(e, Fraction), evaluate(e, float)))
        except ZeroDivisionError:
            pass
    failures = []
    checked_true = 0
    arithmetic_lost = 0
    for places in DECIMALS:
        run = subprocess.run([CLI, "-d", str(places), "--no-grouping", "-"],
                             input="\n".join(c[0] for c in cases) + "\n", capture_output=True, text=True, timeout=120)
        lines = run.stdout.split("\n")
        if run.returncode != 0 or len(lines) < len(cases):
            print("quillmox-cli failed (status %d): %s" % (run.returncode, run.stderr[:500]))
            return 1
        for (expression, true_value, x), shown in zip(cases, lines):
            expected = shown_text(shown_digits(x), places)
            if shown != expected:
                failures.append("-d %d  %s  shows %s, the display rule gives %s" % (places, expression, shown, expected))
                continue
            digits = significant_digits(true_value)
            if digits is None or digits > 15:
                continue
            exact = decimal.Decimal(true_value.numerator) / decimal.Decimal(true_value.denominator)
            if shown_digits(x) != exact:
                arithmetic_lost += 1
                continue
            checked_true += 1
            truth = shown_text(exact, places)
            if shown != truth:
                failures.append("-d %d  %s  shows %s, the true value rounds to %s" % (places, expression, shown, truth))
    for f in failures[:30]:
        print(f)
    total = len(cases) * len(DECIMALS)
    print("%d shown values, %d compared with the exactly rounded true value, %d lost by the binary arithmetic, "
          "%d failures" % (total, checked_true, arithmetic_lost, len(failures)))
    if checked_true < total // 4:
        print("too few values with a true value of at most 15 digits: the generator no longer tests the rule")
        return 1
    if arithmetic_lost > total // 100:
        print("more than 1% of the values lost by the arithmetic itself")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
