#!/usr/bin/env python3
"""Differential test of expressions: random expressions as people type them, run through
quillmox-cli and through an independent reference written here.

The reference reads each text by the dialect's own rules (comparisons bind tighter than every
arithmetic operator, a sign binds tighter than every binary operator but "^", equal priorities
group from the left) and computes with exact fractions where mathematics allows (floats for
roots and fractional powers). Every shown value must equal the reference's within display
rounding; a text is refused only where a comparison's result would feed arithmetic, and then
with the bracketed form of the text.

Numbers are shown with at most 15 significant digits; values of 1e13 and more are left out of the
comparison (the number display's own tests cover them).

usage: differential_expressions.py QUILLMOX_CLI [--count N] [--seed S]
"""
import argparse
import math
import random
import subprocess
import sys
from fractions import Fraction

DECIMALS = 4
VARIABLES = {"A": Fraction(7), "B": Fraction(-5, 2), "C": Fraction(1, 10)}
ASSIGNMENTS = ["a = 7", "b = -2.5", "c = 0.1"]
COMPARISONS = ["=", "<>", "<", ">", "<=", ">="]


class RunError(Exception):
    """The text fails at run time (division by zero, a root of a negative number...)."""


class Undecidable(Exception):
    """Doubles and exact numbers disagree (a comparison of nearly equal values, a tie in
    ROUND); such a text says nothing about the calculator."""


# ---- generating texts -------------------------------------------------------------------

class Node:
    def __init__(self, kind, *parts, text=None):
        self.kind = kind  # num, var, str, neg, bin, cmp, call
        self.parts = parts
        self.text = text


PRECEDENCE = {"+": 2, "-": 2, "*": 3, "/": 3, "^": 5}


def number(rng):
    pick = rng.random()
    if pick < 0.55:
        return Node("num", text=str(rng.randint(0, 99)))
    if pick < 0.8:
        return Node("num", text="%d.%d" % (rng.randint(0, 50), rng.randint(1, 9)))
    return Node("num", text="%d.%02d" % (rng.randint(0, 20), rng.randint(1, 99)))


def arith(rng, depth):
    roll = rng.random()
    if depth <= 0 or roll < 0.25:
        if rng.random() < 0.25:
            return Node("var", text=rng.choice("abc"))
        return number(rng)
    if roll < 0.35:
        return Node("neg", arith(rng, depth - 1))
    if roll < 0.5:
        name = rng.choice(["ABS", "INT", "ROUND", "MAX", "SQRT", "LEN"])
        if name == "LEN":
            text = "".join(rng.choice("ab c+=1") for _ in range(rng.randint(0, 6)))
            return Node("call", Node("str", text=text), text=name)
        if name == "ROUND":
            return Node("call", arith(rng, depth - 1), Node("num", text=str(rng.randint(0, 2))), text=name)
        if name == "MAX":
            return Node("call", *[arith(rng, depth - 1) for _ in range(rng.randint(2, 3))], text=name)
        return Node("call", arith(rng, depth - 1), text=name)
    op = rng.choice(["+", "-", "*", "/", "+", "-", "*", "^"])
    if op == "^":
        # Small whole exponents keep powers exact; a few halves and negatives test the rest.
        exponent = rng.choice(["2", "3", "0.5", "-1", "2", "-2"])
        right = Node("neg", Node("num", text=exponent[1:])) if exponent.startswith("-") else Node("num", text=exponent)
        return Node("bin", arith(rng, depth - 1), right, text="^")
    return Node("bin", arith(rng, depth - 1), arith(rng, depth - 1), text=op)


def expression(rng):
    # Comparisons are one text in twelve: most are refused, and every refusal ends a run.
    if rng.random() < 1 / 12:
        left = arith(rng, 2)
        while left.kind == "var":  # "a = ..." at the start of a line assigns
            left = arith(rng, 2)
        return Node("cmp", left, arith(rng, 2), text=rng.choice(COMPARISONS))
    return arith(rng, 3)


def prec(node):
    if node.kind == "bin":
        return PRECEDENCE[node.text]
    if node.kind == "cmp":
        return 1
    if node.kind == "neg":
        return 4
    return 9


def show(node):
    """The text as a person writes it: brackets only where ordinary mathematics needs them."""
    k = node.kind
    if k in ("num", "var"):
        return node.text
    if k == "str":
        return "'" + node.text + "'"
    if k == "call":
        return node.text + "(" + ", ".join(show(p) for p in node.parts) + ")"
    if k == "neg":
        inner = node.parts[0]
        text = show(inner)
        if prec(inner) < 4 or inner.kind == "neg":
            text = "(" + text + ")"
        return "-" + text
    left, right = node.parts
    ltext, rtext = show(left), show(right)
    if k == "cmp":
        return ltext + " " + node.text + " " + rtext
    p = PRECEDENCE[node.text]
    if node.text == "^":
        if prec(left) < 9:
            ltext = "(" + ltext + ")"
        if not (prec(right) == 9 or (right.kind == "neg" and prec(right.parts[0]) == 9)):
            rtext = "(" + rtext + ")"
        return ltext + "^" + rtext
    if prec(left) < p:
        ltext = "(" + ltext + ")"
    if prec(right) < p or (prec(right) == p and node.text in "-/"):
        rtext = "(" + rtext + ")"
    elif right.kind == "neg" and node.text in "+-":
        rtext = rtext  # 3 - -2 is written as it is
    return ltext + " " + node.text + " " + rtext


def has_top_arithmetic(node):
    """Whether the side's text holds a binary operator outside brackets."""
    if node.kind == "bin":
        return True
    return node.kind == "neg" and prec(node.parts[0]) == 5


# ---- the reference: reading by the dialect's rules ----------------------------------------

def tokens(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == " ":
            i += 1
        elif c.isdigit():
            j = i
            while j < len(text) and (text[j].isdigit() or text[j] == "."):
                j += 1
            out.append(("num", text[i:j]))
            i = j
        elif c.isalpha():
            j = i
            while j < len(text) and text[j].isalpha():
                j += 1
            word = text[i:j].upper()
            out.append(("call" if j < len(text) and text[j] == "(" else "var", word))
            i = j
        elif c == "'":
            j = text.index("'", i + 1)
            out.append(("str", text[i + 1:j]))
            i = j + 1
        elif text[i:i + 2] in ("<>", "<=", ">="):
            out.append(("op", text[i:i + 2]))
            i += 2
        else:
            out.append(("op", c))
            i += 1
    return out


class Reader:
    """Recursive descent over the dialect's priorities, loosest first:
    + -, then * /, then ^, then the comparisons; a sign takes its operand and any "^" after it."""

    def __init__(self, text):
        self.toks = tokens(text)
        self.pos = 0

    def peek(self):
        return self.toks[self.pos] if self.pos < len(self.toks) else (None, None)

    def take(self):
        tok = self.peek()
        self.pos += 1
        return tok

    def level(self, ops, lower):
        left = lower()
        while self.peek()[0] == "op" and self.peek()[1] in ops:
            op = self.take()[1]
            left = ("cmp" if op in COMPARISONS else "bin", op, left, lower(), False)
        return left

    def add(self):
        return self.level(("+", "-"), self.mul)

    def mul(self):
        return self.level(("*", "/"), self.pow)

    def pow(self):
        return self.level(("^",), self.cmp)

    def cmp(self):
        return self.level(COMPARISONS, self.unary)

    def unary(self):
        if self.peek() == ("op", "-"):
            self.take()
            operand = self.unary()
            while self.peek() == ("op", "^"):
                self.take()
                operand = ("bin", "^", operand, self.cmp(), False)
            return ("neg", operand, False)
        return self.primary()

    def primary(self):
        kind, text = self.take()
        if kind in ("num", "var", "str"):
            return (kind, text)
        if kind == "call":
            self.take()  # (
            args = [self.add()]
            while self.peek() == ("op", ","):
                self.take()
                args.append(self.add())
            self.take()  # )
            return ("call", text, args)
        if (kind, text) == ("op", "("):
            inner = self.add()
            self.take()  # )
            return inner[:-1] + (True,) if inner[0] in ("bin", "cmp", "neg") else inner
        raise ValueError("unexpected " + repr(text))


def refused(tree):
    """A comparison outside brackets that is an operand of arithmetic."""
    kind = tree[0]
    children = []
    if kind in ("bin", "cmp"):
        children = [tree[2], tree[3]]
    elif kind == "neg":
        children = [tree[1]]
    elif kind == "call":
        children = tree[2]
    for child in children:
        if kind in ("bin", "neg") and child[0] == "cmp" and not child[-1]:
            return True
        if refused(child):
            return True
    return False


def is_exact(x):
    return isinstance(x, Fraction)


def power(base, exponent):
    if is_exact(exponent) and exponent.denominator == 1 and is_exact(base):
        if base == 0 and exponent < 0:
            raise RunError()
        return base ** int(exponent)
    b, e = float(base), float(exponent)
    if b < 0 and not float(e).is_integer():
        raise RunError()
    if b == 0 and e < 0:
        raise RunError()
    return math.pow(b, e)


def call(name, args):
    if name == "LEN":
        return Fraction(len(args[0]))
    if name == "ABS":
        return abs(args[0])
    if name == "INT":
        return Fraction(math.trunc(args[0])) if is_exact(args[0]) else float(math.trunc(args[0]))
    if name == "MAX":
        return max(args)
    if name == "SQRT":
        if args[0] < 0:
            raise RunError()
        return math.sqrt(args[0])
    if name == "ROUND":
        x, places = args[0], int(args[1])
        scaled = Fraction(x) * 10 ** places
        frac = abs(scaled - math.trunc(scaled))
        if abs(frac - Fraction(1, 2)) < Fraction(1, 10 ** 6) or not is_exact(x):
            raise Undecidable()  # a tie, or a float near one: the number display's issue
        rounded = math.floor(abs(scaled) + Fraction(1, 2)) * (1 if scaled >= 0 else -1)
        return Fraction(rounded, 10 ** places)
    raise ValueError(name)


def evaluate(tree, exact):
    """The value of a tree: exact (fractions where possible) or as doubles."""
    kind = tree[0]
    if kind == "num":
        return Fraction(tree[1]) if exact else float(tree[1])
    if kind == "var":
        return VARIABLES[tree[1]] if exact else float(VARIABLES[tree[1]])
    if kind == "str":
        return tree[1]
    if kind == "neg":
        return -evaluate(tree[1], exact)
    if kind == "call":
        args = [evaluate(a, exact) for a in tree[2]]
        if not exact and tree[1] == "ROUND":
            return float(call("ROUND", [Fraction(args[0]), Fraction(args[1])]))
        return call(tree[1], args)
    op, left, right = tree[1], evaluate(tree[2], exact), evaluate(tree[3], exact)
    if kind == "cmp":
        return {"=": left == right, "<>": left != right, "<": left < right, ">": left > right,
                "<=": left <= right, ">=": left >= right}[op]
    if op == "+":
        return left + right
    if op == "-":
        return left - right
    if op == "*":
        return left * right
    if op == "/":
        if right == 0:
            raise RunError()
        return left / right
    return power(left, right)


def reference(text):
    """("refused",) | ("error",) | ("value", number or bool); raises Undecidable."""
    tree = Reader(text).add()
    if refused(tree):
        return ("refused",)
    try:
        exact = evaluate(tree, True)
        double = evaluate(tree, False)
    except RunError:
        return ("error",)
    except OverflowError:
        raise Undecidable()
    if isinstance(exact, bool):
        if exact != double:
            raise Undecidable()  # the doubles compare nearly equal values the other way
        return ("value", exact)
    if isinstance(double, float) and (math.isinf(double) or math.isnan(double)):
        raise Undecidable()
    if abs(exact) >= 1e13:
        raise Undecidable()  # beyond what the display compares here
    if abs(float(exact) - double) > 1e-9 * max(1.0, abs(float(exact))):
        raise Undecidable()  # INT or ROUND at a step that doubles fall on the other side of
    return ("value", exact)


# ---- running the calculator --------------------------------------------------------------

def run_cli(cli, lines):
    proc = subprocess.run([cli, "-d", str(DECIMALS), "-"], input="\n".join(lines) + "\n",
                          capture_output=True, text=True, timeout=120)
    return proc.returncode, proc.stdout.split("\n"), proc.stderr


def matches(shown, expected):
    if isinstance(expected, bool):
        return shown == ("True" if expected else "False")  # English: the tests run in the C locale
    try:
        value = float(shown.replace(",", ""))
    except ValueError:
        return False
    # Within the display's rounding: DECIMALS places, and at most 15 significant digits.
    tolerance = 0.5 * 10 ** -DECIMALS * 1.0001 + abs(float(expected)) * 1e-14
    return abs(value - float(expected)) <= tolerance


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=23)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    cases = []
    skipped = 0
    while len(cases) < args.count:
        node = expression(rng)
        text = show(node)
        try:
            expected = reference(text)
        except Undecidable:
            skipped += 1
            continue
        if expected[0] == "refused":
            l, r = node.parts
            lt = "(" + show(l) + ")" if has_top_arithmetic(l) else show(l)
            rt = "(" + show(r) + ")" if has_top_arithmetic(r) else show(r)
            expected = ("refused", lt + " " + node.text + " " + rt)
        cases.append((text, expected))

    failures = []
    counts = {"value": 0, "refused": 0, "error": 0}
    start = 0
    runs = 0
    while start < len(cases):
        # A refused line ends its run, so each run goes up to the next text the reference refuses.
        end = start
        while end < len(cases) and cases[end][1][0] != "refused":
            end += 1
        batch = cases[start:end + 1]
        status, out, err = run_cli(args.cli, ASSIGNMENTS + [text for text, _ in batch])
        runs += 1
        results = out[len(ASSIGNMENTS):]
        stopped = len(batch)
        if status == 1:
            # A refused line ends the run: the lines before it have their results.
            stopped = len(results) - 1 if results and results[-1] == "" else len(results)
            stopped = min(stopped, len(batch) - 1)
        for i in range(stopped):
            text, expected = batch[i]
            shown = results[i] if i < len(results) else "<missing>"
            counts[expected[0]] += 1
            if expected[0] == "error":
                if shown != "":
                    failures.append((text, "a run-time error", shown))
            elif expected[0] == "refused":
                failures.append((text, "refused: " + expected[1], shown))
            elif not matches(shown, expected[1]):
                failures.append((text, str(expected[1]), shown))
        if status == 1:
            text, expected = batch[stopped]
            counts[expected[0]] += 1
            message = "Put brackets around the arithmetic: " + expected[1] if expected[0] == "refused" else None
            if message is None or message not in err:
                failures.append((text, str(expected), "refused: " + err.strip()))
        elif status not in (0, 3):
            failures.append(("<run>", "exit status 0, 1 or 3", "%d: %s" % (status, err.strip()[:200])))
            break
        start += stopped + (1 if status == 1 else 0)

    print("%d texts (%d values, %d refusals, %d run-time errors), %d left out as undecidable, %d runs, seed %d"
          % (len(cases), counts["value"], counts["refused"], counts["error"], skipped, runs, args.seed))
    for text, expected, shown in failures[:40]:
        print("FAIL  %s\n      expected %s\n      shown    %s" % (text, expected, shown))
    if failures:
        print("%d failures" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
