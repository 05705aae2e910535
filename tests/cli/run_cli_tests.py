#!/usr/bin/env python3
"""End-to-end cases for quillmox-cli: arguments, input, expected output, errors and exit status."""
import os
import subprocess
import sys
import tempfile

CLI = sys.argv[1]

# (name, arguments, stdin, expected stdout, text expected in stderr, exit status)
CASES = [
    ("calculator lines", ["-e", "2+3*4", "-e", "x = 5", "-e", "x * 2", "-e", "'ab' + 'cd'"], None,
     "14\n5\n10\nabcd\n", "", 0),
    ("blank line gives empty result", ["-e", "1", "-e", "", "-e", "2"], None, "1\n\n2\n", "", 0),
    ("styles", ["--styles", "-e", "1", "-e", "", "-e", "'a'", "-e", "{01.02.2024}", "-e", ".T. = .T."], None,
     "9\t1\n0\t\n7\ta\n8\t01.02.2024\n13\tДа\n", "", 0),
    ("decimals", ["-d", "4", "-e", "1/3", "-e", "2"], None, "0.3333\n2\n", "", 0),
    ("hexadecimal", ["-b", "16", "-e", "255", "-e", "-1", "-e", "2.9"], None, "FF\nFFFFFFFFFFFFFFFF\n02\n", "", 0),
    ("octal", ["-b", "8", "-e", "8", "-e", "7", "-e", "64", "-e", "-1"], None, "10\n07\n100\n1777777777777777777777\n", "", 0),
    ("binary", ["-b", "2", "-e", "5", "-e", "16", "-e", "256", "-e", "2^24", "-e", "0"], None,
     "0101\n00010000\n000100000000\n16777216 (dec)\n0\n", "", 0),
    ("thousands", ["-e", "1234567.891"], None, "1,234,567.89\n", "", 0),
    ("program mode", ["-p", "-e", "s = 0", "-e", "FOR i = 1 TO 4", "-e", "s = s + i", "-e", "ENDFOR", "-e", "? s"],
     None, " 10\n", "", 0),
    ("program from stdin", ["-p", "-"], "? 'a', 1\n? .F.\n", " a 1\n Нет\n", "", 0),
    ("calculator from stdin", [], "1+1\n2*3\n", "2\n6\n", "", 0),
    ("compile error keeps earlier lines", ["-e", "1", "-e", "2 +* 3", "-e", "4"], None, "1\n",
     "error: String 2, Error in expression.", 1),
    ("run error goes on", ["-e", "7", "-e", "1/0", "-e", "8"], None, "7\n\n8\n",
     "Ошибка этапа выполнения EZeroDivide: Floating point division by zero", 3),
    ("unknown function", ["-e", "FOO(1)"], None, "", "error: Function \"FOO\" is not defined.", 1),
    ("usage error", ["--base", "7", "-e", "1"], None, "", "", 2),
    ("unreadable file", ["/nonexistent/file.prg"], None, "", "cannot read", 2),
    ("timeout stops endless loop", ["-p", "--timeout", "0.2", "-e", "DO WHILE .T.", "-e", "ENDDO"], None, "",
     "EAbort", 3),
    ("cp1251 encoding", ["--encoding", "cp1251", "-e", "'\u0416'"], None, "\u0416\n", "", 0),
    ("english month seven", ["-l", "eng", "-e", "CMONTH({04.07.2024})", "-e", "DMY({04.07.2024})"], None,
     "July\n04 July 2024\n", "", 0),
    ("large values in other bases", ["-b", "8", "-e", "10^10", "-e", "10^19"], None, "112402762000\n1E19 (dec)\n", "",
     0),
    ("decimal marked in hexadecimal", ["-b", "16", "-e", "10^30"], None, "1E30 (dec)\n", "", 0),
    ("many decimals", ["-d", "19", "-e", "0.1+0.2", "-e", "SET DECIMALS TO 20", "-e", "0.1+0.2"], None,
     "0.30000000000000004\n\n0.30000000000000004\n", "", 0),
    ("numbers to text", ["-e", "STR(-100000,6)", "-e", "STRZERO(-10,5)", "-e", "TRANSFORM(-123456.78,'999,999,999.99')",
                         "-e", "VAL('5000000000')", "-e", "ROUND(1234.5678,-1)"], None,
     "  -1E5\n-0010\n-123,456.78\n5,000,000,000\n1,230\n", "", 0),
    ("omitted arguments", ["-e", "PADL('ab',5)", "-e", "STRTRAN('AA','A')+'|'", "-e", "SUBSTR('abcdef',2,0)+'|'"], None,
     "   ab\n|\n|\n", "", 0),
    ("date beyond the calendar", ["-e", "{31.12.9999}", "-e", "{31.12.9999}+1"], None, "31.12.9999\n\n",
     "ERangeError: Range check error", 3),
    ("failed line shows no value", ["-b", "2", "-e", "2^30", "-e", "{31.12.9999}+1"], None,
     "1073741824 (dec)\n\n", "ERangeError", 3),
    ("failed line with styles", ["--styles", "-e", "5", "-e", "1/0"], None, "9\t5\n0\t\n", "EZeroDivide", 3),
    ("tab before the first line", ["-e", "\t1+1", "-e", "3"], None, "2\n3\n", "", 0),
    ("version", ["--version"], None, "quillmox-cli 1.0.7\n", "", 0),
]


def run(args, stdin, env_extra=None, encoding_out="utf-8"):
    env = dict(os.environ, LC_ALL="C")
    env.update(env_extra or {})
    proc = subprocess.run([CLI] + args, input=(stdin or "").encode("utf-8"), capture_output=True, env=env,
                          timeout=30)
    return proc.stdout.decode(encoding_out, "replace"), proc.stderr.decode("utf-8", "replace"), proc.returncode


def check(name, got, want_out, want_err, want_status):
    out, err, status = got
    problems = []
    if out != want_out:
        problems.append(f"stdout {out!r}, expected {want_out!r}")
    if want_err and want_err not in err:
        problems.append(f"stderr {err!r} lacks {want_err!r}")
    if status != want_status:
        problems.append(f"exit status {status}, expected {want_status} (stderr {err!r})")
    if problems:
        print(f"FAIL {name}: " + "; ".join(problems))
        return False
    print(f"ok   {name}")
    return True


def check_interactive():
    """The interactive calculator on a terminal: variables carry from line to line."""
    import pty
    import select
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["LC_ALL"] = "C"
        os.environ["QUILLMOX_HOME"] = tempfile.mkdtemp()
        os.execv(CLI, [CLI])
    os.write(fd, b"x = 6\r:decimals 3\rx / 4\r:base 16\rx * 5\r1 +* 2\r:quit\r")
    output = b""
    while True:
        ready, _, _ = select.select([fd], [], [], 10)
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    text = output.decode("utf-8", "replace").replace("\r", "")
    want = ["6\n", "1.5\n", "1E\n", "error: String 4, Error in expression."]
    missing = [w for w in want if w not in text]
    if missing or os.WEXITSTATUS(status) != 1:
        print(f"FAIL interactive: missing {missing!r}, status {os.WEXITSTATUS(status)}, output {text!r}")
        return False
    print("ok   interactive")
    return True


def main():
    passed = failed = 0
    home = tempfile.mkdtemp()
    for name, args, stdin, want_out, want_err, want_status in CASES:
        if "--encoding" in args:
            args = [a.encode("cp1251").decode("latin-1") if a.startswith("'") else a for a in args]
            # Pass cp1251 bytes through the argument list.
            env_args = [a.encode("latin-1") if a.startswith("'") else a.encode() for a in args]
            proc = subprocess.run([CLI.encode()] + env_args, capture_output=True,
                                  env=dict(os.environ, LC_ALL="C", QUILLMOX_HOME=home), timeout=30)
            got = (proc.stdout.decode("cp1251"), proc.stderr.decode("utf-8", "replace"), proc.returncode)
        else:
            got = run(args, stdin, {"QUILLMOX_HOME": home})
        if check(name, got, want_out, want_err, want_status):
            passed += 1
        else:
            failed += 1

    # Procedures from Proc.prg in the program folder, and a broken procedures file.
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write("* Doubles a number\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n".encode("cp1251"))
        ok = check("procedure call", run(["--home", folder, "-e", "TWICE(21)"], None), "42\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Bad\r\nRETURN 1 +* 2\r\n")
        ok = check("broken procedures file", run(["--home", folder, "-l", "eng", "-e", "1+1"], None), "2\n",
                   "error: Error in a procedural file Proc.prg", 1)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # Names with "_", calls of later procedures and mutual recursion; a body that is one literal.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE My_Proc\r\nPARAMETERS first_arg\r\nRETURN LATER(first_arg) + 1\r\n"
                    b"PROCEDURE Later\r\nPARAMETERS n\r\nRETURN n * 10\r\n"
                    b"PROCEDURE IsEven\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 1\r\nENDIF\r\nRETURN ISODD(n - 1)\r\n"
                    b"PROCEDURE IsOdd\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 0\r\nENDIF\r\nRETURN ISEVEN(n - 1)\r\n"
                    b"PROCEDURE Five\r\n5\r\n"
                    b"PROCEDURE Loop0\r\nFOR i = 1 TO 3 STEP 0\r\nENDFOR\r\n")
        ok = check("procedure names and order",
                   run(["--home", folder, "-e", "MY_PROC(4)", "-e", "ISEVEN(10)", "-e", "FIVE()"], None),
                   "41\n1\n5\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        ok = check("for step 0 in a procedure", run(["--home", folder, "-l", "eng", "-e", "LOOP0()"], None), "\n",
                   "EForStep: String 22, Step 0 in For operator", 3)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # One broken procedure: the others load, the failure names the procedure and the file line.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Good\r\nRETURN 1\r\n* broken\r\nPROCEDURE Bad\r\nx = 1\r\nRETURN 1 +* 2\r\n"
                    b"PROCEDURE Also_Good\r\nRETURN 2\r\n")
        ok = check("one broken procedure", run(["--home", folder, "-l", "eng", "-e", "GOOD() + ALSO_GOOD()"], None),
                   "3\n", "Procedure \"Bad\", String 6\nString 6, Error in expression !!!", 1)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        os.remove(os.path.join(folder, "Proc.prg"))
        prog = os.path.join(folder, "prog.prg")
        with open(prog, "wb") as f:
            f.write("? 'Привет'\n".encode("cp1251"))
        ok = check("cp1251 program file", run(["-p", "--home", folder, prog], None), " Привет\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)

    ok = check_interactive()
    passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
