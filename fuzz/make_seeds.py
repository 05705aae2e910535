#!/usr/bin/env python3
"""Builds the seed corpora in fuzz/corpus/<target>/ from the texts the tests use.

Run from anywhere; existing seeds are kept. Texts are C++ string literals of the test sources
(adjacent literals joined), written as cp1251 like the program's own files.
"""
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


def main():
    for target, inputs in FINDINGS.items():
        for data in inputs:
            save(target, data)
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


if __name__ == "__main__":
    main()
