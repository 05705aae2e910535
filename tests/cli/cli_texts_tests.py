#!/usr/bin/env python3
"""quillmox-cli's own texts in both languages: option errors, help, input and program folder messages,
the interactive calculator's replies, and what --verbose adds."""
import os
import re
import subprocess
import sys
import tempfile

import cli_support

CLI = sys.argv[1]
CYRILLIC = re.compile("[\u0400-\u04ff]")
report = cli_support.report


def run(args, stdin=b"", env=None):
    full = {k: v for k, v in os.environ.items() if k not in ("QUILLMOX_HOME", "LANG", "LC_MESSAGES")}
    full["LC_ALL"] = "C"
    full.update(env or {})
    p = subprocess.run([CLI] + args, input=stdin, capture_output=True, env=full, timeout=60)
    return p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace"), p.returncode


def terminal(args, env, keys):
    """The interactive calculator on a pseudo-terminal: types keys, returns everything it showed."""
    return cli_support.terminal(CLI, args, env, keys)[0]


def check_commands():
    """Each command in English and in Russian: the text expected in each, and that the English one has
    no Cyrillic in it (file names here are Latin)."""
    work = tempfile.mkdtemp()
    os.chmod(work, 0o700)
    fifo = os.path.join(work, "fifo")
    os.mkfifo(fifo)
    home = os.path.join(work, "home")
    os.mkdir(home, 0o700)
    planted = os.path.join(work, "planted")
    os.mkdir(planted, 0o700)
    with open(os.path.join(planted, "Proc.prg"), "w") as f:
        f.write("PROCEDURE Mine\r\nRETURN 7\r\n")
    os.chmod(os.path.join(planted, "Proc.prg"), 0o666)
    open_folder = os.path.join(work, "open")
    os.mkdir(open_folder)
    os.chmod(open_folder, 0o777)
    missing = os.path.join(work, "missing.prg")
    env = {"QUILLMOX_HOME": home}
    # (name, arguments, standard input, environment, status, English text, Russian text)
    cases = [
        ("bad number", ["-d", "x", "-e", "1"], b"", env, 2,
         "--decimals: a whole number from 0 to 255 is needed, not x", "--decimals: нужно целое число от 0 до 255, а не x"),
        ("bad base", ["-b", "3", "-e", "1"], b"", env, 2,
         "--base: 10, 16, 8 or 2 is needed, not 3", "--base: нужно 10, 16, 8 или 2, а не 3"),
        ("bad encoding", ["--encoding", "koi8", "-e", "1"], b"", env, 2,
         "utf-8, cp1251 or auto is needed, not koi8", "нужно utf-8, cp1251 или auto, а не koi8"),
        ("bad timeout", ["--timeout", "-3", "-e", "1"], b"", env, 2,
         "a positive number of seconds is needed", "нужно положительное число секунд"),
        ("timeout over a year", ["--timeout", "9.3e9", "-e", "1"], b"", env, 2,
         "at most a year", "не больше года"),
        ("unknown option", ["--bogus", "-e", "1"], b"", env, 2, "unexpected argument: --bogus",
         "лишний аргумент: --bogus"),
        ("option without its value", ["-e"], b"", env, 2, "--expr needs a value", "для --expr нужно значение"),
        ("option given twice", ["-d", "1", "-d", "2", "-e", "1"], b"", env, 2, "--decimals may be given only once",
         "--decimals можно указать только один раз"),
        ("where help is", ["--bogus"], b"", env, 2, "Run with --help", "Подробнее: quillmox-cli --help"),
        ("empty --home", ["--home", "", "-e", "1"], b"", {}, 2, "--home needs a folder", "для --home нужна папка"),
        ("missing QUILLMOX_HOME", ["-e", "1"], b"", {"QUILLMOX_HOME": missing}, 2,
         f"QUILLMOX_HOME {missing} is not a folder", f"QUILLMOX_HOME {missing} не является папкой"),
        ("missing input file", [missing], b"", env, 2, f"cannot read {missing}", f"не удалось прочитать {missing}"),
        ("folder as input", [work], b"", env, 2, f"{work} is a folder, not a file", f"{work} является папкой"),
        ("FIFO read past the time limit", ["--timeout", "0.2", fifo], b"", env, 3, f"timed out reading {fifo}",
         f"время истекло при чтении {fifo}"),
        ("invalid UTF-8", [], b"1\n'\xff'\n", env, 1, "standard input: line 2, byte 2: not valid UTF-8",
         "стандартный ввод: строка 2, байт 2: недопустимый UTF-8"),
        ("invalid UTF-8 in -e", ["-e", b"'\xff'".decode("utf-8", "surrogateescape")], b"", env, 1,
         "-e text 1, byte 2: not valid UTF-8", "текст -e 1, байт 2: недопустимый UTF-8"),
        ("character outside cp1251", ["-e", "1", "-e", "'\u2713'"], b"", env, 1,
         "String 2, The character \u2713 (U+2713) at position 2", "Строка 2, Символ \u2713 (U+2713) в позиции 2"),
        ("Proc.prg writable by others", ["-e", "MINE()"], b"", {"QUILLMOX_HOME": planted}, 1,
         "is writable by group or others; fix it with: chmod go-w", "открыт для записи группе или другим; исправьте"),
        ("Proc.prg refused: going on", ["-e", "1"], b"", {"QUILLMOX_HOME": planted}, 0,
         "going on without procedures", "работа продолжается без процедур"),
        ("folder writable by others", ["-e", "1"], b"", {"QUILLMOX_HOME": open_folder}, 0,
         f"chmod go-w {open_folder}; going on without the program folder",
         f"chmod go-w {open_folder}; работа продолжается без папки программы"),
        ("run-time error", ["-e", "1/0"], b"", env, 3, "error: String 1, Division by zero",
         "error: Строка 1, Деление на ноль"),
        ("time limit", ["--timeout", "0.2", "-p", "-e", "DO WHILE .T.", "-e", "ENDDO"], b"", env, 3,
         "Evaluation stopped", "Вычисление остановлено"),
    ]
    for name, args, stdin, extra, status, english, russian in cases:
        for lang, want in (("eng", english), ("rus", russian)):
            out, err, got = run(["-l", lang] + args, stdin, extra)
            ok = got == status and want in err
            if lang == "eng":
                ok = ok and not CYRILLIC.search(err)
            report(f"{lang}: {name}", ok, (err, got))


def check_help():
    for lang, words in (("eng", ["Usage:", "Options:", "--verbose", "Exit status"]),
                        ("rus", ["Использование:", "Параметры:", "--verbose", "Код завершения"])):
        out, err, status = run(["-l", lang, "--help"])
        ok = status == 0 and all(w in out for w in words) and (lang == "rus" or not CYRILLIC.search(out))
        report(f"{lang}: --help", ok, out[:300])
        # The descriptions start in one column, whatever alphabet the left column is in.
        starts = set()
        for line in out.splitlines():
            m = re.match(r"(  -\S.*?\S)( {2,})\S", line)
            if m:
                starts.add(len(m.group(1)) + len(m.group(2)))
        report(f"{lang}: --help columns", len(starts) == 1, starts)


def check_locale():
    out, err, _ = run(["-d", "x", "-e", "1"], env={"LC_ALL": "", "LANG": "ru_RU.UTF-8"})
    report("a ru locale without -l speaks Russian", "нужно целое число" in err, err)
    out, err, _ = run(["-d", "x", "-e", "1"], env={"LC_ALL": "", "LANG": "de_DE.UTF-8"})
    report("another locale without -l speaks English", "a whole number" in err, err)


def check_interactive():
    """The replies of the colon commands and the notes of the interactive calculator in both languages."""
    home = tempfile.mkdtemp()
    missing = os.path.join(home, "missing.prg")
    keys = [b":bogus\r", b":decimals x\r", b":decimals 3\r", b":base 3\r", b":base 16\r", b":lang xx\r",
            b":load\r", f":load {missing}\r".encode(), b":help NOSUCH\r", b":reload\r", b":clear\r", b":help\r",
            b"1/0\r", b"quit\r"]
    replies = {
        "eng": ["Quillmox", "calculator mode", "unknown command :bogus; :help lists the commands",
                ":decimals takes 0..255", "decimals 3", ":base takes 10, 16, 8 or 2", "base 16",
                ":lang takes rus or eng", ":load needs a file name", f"cannot read {missing}",
                "no function NOSUCH; :functions lists them", f"no Proc.prg in {home}; no procedures", "cleared",
                "commands: :help NAME", "String 1, Division by zero"],
        "rus": ["Quillmox", "режим калькулятора", "неизвестная команда :bogus; список — :help",
                ":decimals принимает 0..255", "десятичных знаков 3", ":base принимает 10, 16, 8 или 2",
                "основание 16", ":lang принимает rus или eng", ":load требует имя файла",
                f"не удалось прочитать {missing}", "функции NOSUCH нет; список — :functions",
                f"в {home} нет Proc.prg; процедур нет", "очищено", "команды: :help ИМЯ", "Строка 1, Деление на ноль"],
    }
    for lang, wanted in replies.items():
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TERM": "dumb", "QUILLMOX_HOME": home}
        text = terminal(["-l", lang], env, keys)
        lacking = [w for w in wanted if w not in text]
        report(f"{lang}: interactive replies", not lacking and (lang == "rus" or not CYRILLIC.search(text)),
               (lacking, text[-600:]))
    # :lang switches the calculator's own replies too.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TERM": "dumb", "QUILLMOX_HOME": home}
    text = terminal(["-l", "eng"], env, [b":clear\r", b":lang rus\r", b":clear\r", b"quit\r"])
    report(":lang changes the replies' language", "cleared" in text and "язык rus" in text and "очищено" in text,
           text[-300:])


def check_verbose():
    home = tempfile.mkdtemp()
    with open(os.path.join(home, "Proc.prg"), "w") as f:
        f.write("PROCEDURE One\r\nRETURN 1\r\nPROCEDURE Two\r\nRETURN 2\r\n")
    env = {"QUILLMOX_HOME": home}
    cases = [
        # (arguments, stdin, text wanted in stderr, text that must not be there)
        (["-e", "1/0"], b"", "Division by zero\n", "EZeroDivide"),
        (["-v", "-e", "1/0"], b"", "String 1, Division by zero (EZeroDivide)", None),
        (["--verbose", "-p", "-e", "? 1", "-e", "x = SQRT(-1)"], b"", "(EInvalidOp)", None),
        (["-v", "-e", "ONE()"], b"", f"note: program folder {home}", None),
        (["-v", "-e", "ONE()"], b"", f"procedures loaded from {home}/Proc.prg: 2", None),
        (["-v", "-l", "rus", "-e", "ONE()"], b"", f"процедур загружено из {home}/Proc.prg: 2", None),
        (["-e", "ONE()"], b"", "", "note:"),
        (["-v", "--timeout", "0.2", "-p", "-e", "DO WHILE .T.", "-e", "ENDDO"], b"", "Evaluation stopped (EAbort)",
         None),
    ]
    for args, stdin, wanted, unwanted in cases:
        out, err, _ = run(args, stdin, env)
        ok = wanted in err and (unwanted is None or unwanted not in err)
        report("verbose: " + " ".join(args), ok, err)


def main():
    return cli_support.run_checks((check_commands, check_help, check_locale, check_interactive, check_verbose))


if __name__ == "__main__":
    sys.exit(main())
