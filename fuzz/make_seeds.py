#!/usr/bin/env python3
"""Builds the seed corpora in fuzz/corpus/<target>/ from the texts the tests use.

Run from anywhere; existing seeds are kept. Texts are C++ string literals of the test sources
(adjacent literals joined), the -e lines of the CLI tests, the benchmark programs, and the lines
and programs below as people type them; written as cp1251 like the program's own files.
fuzz_evaluate and fuzz_differential read the same first byte (bit 0: program mode), so every
seed of one serves the other; a differential seed may start with a procedures file and a NUL.
"""
import ast
import base64
import hashlib
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"

LITERAL = re.compile(r'R"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)"', re.S)
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]+", text[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else "x")
                i += 2 + (len(m.group(0)) if m else 0)
                continue
            out.append(ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def literals(path):
    """The string literals of a source file, adjacent ones joined."""
    src = path.read_text(encoding="utf-8", errors="replace")
    result, last_end, current = [], None, None
    for m in LITERAL.finditer(src):
        text = m.group(1) if m.group(1) is not None else unescape(m.group(2))
        if current is not None and src[last_end:m.start()].strip() == "":
            current += text
        else:
            if current is not None:
                result.append(current)
            current = text
        last_end = m.end()
    if current is not None:
        result.append(current)
    return result


def encode(text):
    return text.encode("cp1251", errors="replace")


def save(target, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


# Inputs the fuzz targets found faults with, byte for byte (the first byte selects the mode).
FINDINGS = {
    # Two FOR statements on one line: a loop label naming no FOR operation.
    "fuzz_evaluate": [base64.b64decode("AW49M0ZPUiBpPTBUTyAzRk9SIGkgVE8gbgpFTkRGT1IgRU5ERk9S")],
}


# Calculator lines as people type them: signs, comparisons with arithmetic, exponents, percents,
# dates, texts, functions, a closing "=".
NATURAL_LINES = [
    "-5+3", "2*-3", "-2^2", "2^-1", "(-2)^2", "-(3-5)", "3--2", "1-+1", "10 - -10", "- 7",
    "2^10-1", "2**3**2", "1.5e3", "2.5E-3*4", "6.674E-11", "1E308*10", "0.1+0.2", "1/3", "2/3*3",
    "7/0", "0/0", "10%", "200*15%", "50+10%", "100-5%", "(1+2)*3", "((4))", "1 000", "1,5",
    "5 > 3", "-1 < 0", "2+2 = 4", "3*3 >= 9", "1 <> 1.0", "-0 = 0", "1 < 2 .AND. 3 > 2",
    ".NOT. 1 > 2", "'abc' < 'abd'", "x = -7", "x * 2", "x = x + 1", "y = x ^ 2 - 4*x + 4",
    "ABS(-3.5)", "INT(-2.5)", "ROUND(2.675, 2)", "ROUND(-1.005, 2)", "MOD(-7, 3)", "MOD(7, 0.1)",
    "SQRT(16) + 1", "SQRT(-1)", "MAX(1, -2)", "MIN(-1, -2)", "LOG(100)", "EXP(1)", "PI() * 2^2",
    "SIN(PI()/6)", "{01.02.2024} - {01.01.2024}", "{29.02.2024} + 365", "DATE() + 30",
    "DOW({15.06.2024})", "CMONTH({04.07.2024})", "ADATES({01.01.2020}, {15.06.2024})",
    "CTOD('31.12.2024') - DATE()", "YEAR(DATE()) - 1990", "'abc' + 'def'", "LEN('hello') * 2",
    "UPPER('привет')", "SUBSTR('hello', 2, 3)", "STR(3.14159, 8, 3)", "STR(-100000, 6)",
    "VAL('1.5') * 2", "VAL('-2.5e-3')", "TRANSFORM(1234.5, '999,999.99')", "PADL('ab', 5)",
    "AT('l', 'hello')", "REPLICATE('-', 10)", "ALLTRIM('  a  ') + '|'", "1+1=",
    "SET DECIMALS TO 5", "BITAND(12, 10)", "HEX(255)",
]

# Programs as people write them: loops, conditions, texts, dates, procedures.
NATURAL_PROGRAMS = [
    "s = 0\nFOR i = 1 TO 10\n  s = s + i ^ 2\nENDFOR\n? s",
    "n = 10\na = 0\nb = 1\nDO WHILE n > 0\n  t = a + b\n  a = b\n  b = t\n  n = n - 1\nENDDO\n? a",
    "x = -3\nIF x < 0\n  ? 'negative', x\nELSE\n  ? 'positive', x\nENDIF",
    "FOR i = 10 TO 1 STEP -2\n  ? i, i % 3, -i\nENDFOR",
    "FOR i = 0 TO 1 STEP 0.1\n  s = i * i\nENDFOR\n? s, i",
    "m = 5\nDO CASE\nCASE m < 3\n  ? 'winter'\nCASE m < 6\n  ? 'spring'\nOTHERWISE\n  ? 'later'\nENDCASE",
    "s = ''\nFOR i = 1 TO 5\n  s = s + STR(i, 2)\nENDFOR\n? s, LEN(s)",
    "d = {31.01.2024}\nFOR i = 1 TO 12\n  ? CMONTH(d), DAY(d)\n  d = d + 30\nENDFOR",
    "i = 0\nDO WHILE .T.\n  i = i + 1\n  IF i % 2 = 0\n    LOOP\n  ENDIF\n  IF i > 9\n    EXIT\n  ENDIF\n  ? i\nENDDO",
    "FOR i = 1 TO 3\n  FOR j = i TO 3\n    ? i * j\n  ENDFOR\nENDFOR",
    "x = 2\nDO WHILE ABS(x * x - 2) > 0.000001\n  x = (x + 2 / x) / 2\nENDDO\n? x",
    "SET DECIMALS TO 4\n? 1/3, -1/3\nRETURN 2/3",
    "total = 0\nFOR k = -5 TO 5\n  IF k <> 0\n    total = total + 1 / k\n  ENDIF\nENDFOR\n? total",
    "n = 3\nFOR i = 0 TO 3\n  FOR i = i TO n\n  ENDFOR\nENDFOR",
    "n=3FOR i=0TO 3FOR i TO n\nENDFOR ENDFOR",
]

# A procedures file and a program calling it (fuzz_differential: procedures, NUL, program).
NATURAL_PROCEDURES = [
    ("PROCEDURE Twice\nPARAMETERS n\nRETURN n*2\n\nPROCEDURE Fib\nPARAMETERS n\nIF n < 2\n"
     "RETURN n\nENDIF\nRETURN FIB(n-1) + FIB(n-2)",
     "s = 0\nFOR i = 1 TO 20\n  s = s + TWICE(i) - FIB(i % 10)\nENDFOR\n? s"),
    ("PROCEDURE Fact\nPARAMETERS n\nIF n <= 1\n  RETURN 1\nENDIF\nRETURN n * FACT(n - 1)",
     "? FACT(5), FACT(-1), FACT(20)"),
    ("* Percent of a total\nPROCEDURE Share\nPARAMETERS part, whole\nRETURN part / whole * 100",
     "? SHARE(1, 3), SHARE(-2, 8), SHARE(1, 0)"),
    ("PROCEDURE Even\nPARAMETERS n\nIF n = 0\nRETURN .T.\nENDIF\nRETURN ODD(n - 1)\n"
     "PROCEDURE Odd\nPARAMETERS n\nIF n = 0\nRETURN .F.\nENDIF\nRETURN EVEN(n - 1)",
     "FOR i = 0 TO 6\n  ? i, EVEN(i)\nENDFOR"),
]


def cli_texts(path):
    """The -e lines of each CLI test case joined into one text, and whether -p runs it."""
    tree = ast.parse(path.read_text(encoding="utf-8"))
    for node in ast.walk(tree):
        if not isinstance(node, ast.List):
            continue
        args = [e.value if isinstance(e, ast.Constant) and isinstance(e.value, str) else None for e in node.elts]
        lines = [args[i + 1] for i in range(len(args) - 1) if args[i] == "-e" and args[i + 1] is not None]
        if lines:
            yield "\n".join(lines), "-p" in args


def save_both(text, program):
    """A seed of fuzz_evaluate and fuzz_differential: calculator mode, and program mode too."""
    body = encode(text)
    for target in ("fuzz_evaluate", "fuzz_differential"):
        save(target, b"\x00" + body)
        if program:
            save(target, b"\x01" + body)


def main():
    for target, inputs in FINDINGS.items():
        for data in inputs:
            save(target, data)
    for text in NATURAL_LINES:
        save_both(text, False)
    for text in NATURAL_PROGRAMS:
        save_both(text, True)
    for procedures, program in NATURAL_PROCEDURES:
        save("fuzz_differential", b"\x01" + encode(procedures) + b"\x00" + encode(program))
        save("fuzz_proc_loader", encode(procedures))
    for text, program in cli_texts(ROOT / "tests" / "cli" / "run_cli_tests.py"):
        save_both(text, program or "\n" in text)
    home = ROOT / "bench" / "peers" / "home" / "Proc.prg"
    procedures = home.read_bytes() if home.exists() else b""
    for folder in ("programs", "peers"):
        for f in sorted((ROOT / "bench" / folder).glob("*.prg")) if (ROOT / "bench" / folder).is_dir() else []:
            text = f.read_text(encoding="utf-8", errors="replace")
            # The benchmarks loop millions of times: the seeds loop a few hundred.
            text = re.sub(r"\b(\d{4,})\b", lambda m: m.group(1)[:3], text)
            save("fuzz_evaluate", b"\x01" + encode(text))
            save("fuzz_differential", b"\x01" + procedures + b"\x00" + encode(text))

    tests = ROOT / "tests"
    code = set()
    for sub in ("interpreter", "functions"):
        for f in sorted((tests / sub).glob("*.cpp")):
            code.update(t for t in literals(f) if 2 <= len(t) <= 4000 and not t.startswith("#"))
    for text in sorted(code):
        body = encode(text)
        save("fuzz_evaluate", b"\x00" + body)  # calculator mode, base 10
        if "\n" in text or "?" in text:
            save("fuzz_evaluate", b"\x01" + body)  # program mode
    for text in sorted(literals(tests / "interpreter" / "procedures_test.cpp")):
        if re.search(r"(?i)\b(proc|func)", text):
            save("fuzz_proc_loader", encode(text))
    for f in sorted((tests / "settings").glob("config_*")):
        for text in literals(f):
            if "<" in text or "=" in text:
                save("fuzz_config_reader", encode(text))
    # Every seed of fuzz_evaluate serves the differential target (same first byte, base bits unused).
    for f in sorted((CORPUS / "fuzz_evaluate").iterdir()):
        data = f.read_bytes()
        if data:
            save("fuzz_differential", bytes([data[0] & 0xF9]) + data[1:])


if __name__ == "__main__":
    main()
