// The command-line calculator's texts in English and Russian.
#include "cli/cli_texts.h"

#include "base/codepage.h"
#include "base/messages.h"

#include <cstdio>

namespace quillmox {
namespace {

// One text of the command line in both languages: each member is a template that FormatMessage
// fills with the values Text is given.
struct Row {
    // Used for every language code except exactly "rus", so "eng", an empty code or any unknown
    // code all get this one.
    const char* english;
    const char* russian;
};

// Built by expanding QMX_CLI_TEXTS with a row macro that keeps only the two templates and drops
// the id, so each row's position is its place in that list. Text indexes the array by the numeric
// value of a CliText, so every id must be declared from the same list in the same order, counting
// from zero. Adding a text to the list adds its row here without any further edit.
constexpr Row kRows[] = {
#define QMX_CLI_TEXT_ROW(id, english, russian) {english, russian},
    QMX_CLI_TEXTS(QMX_CLI_TEXT_ROW)
#undef QMX_CLI_TEXT_ROW
};

// Initialised by position, so each string lands in the HelpTexts member at the same place. It
// runs: the program description, one line per option and the positional FILE, the long text shown
// after the options, the section headings, and the argument placeholders.
constexpr HelpTexts kEnglishHelp = {
    "Quillmox command-line calculator: evaluates xBase expressions and programs.",
    "Print this help message and exit",
    "One line of text; repeatable, lines in order (before FILE)",
    "Program mode (default: calculator mode)",
    "Decimal places of calculator results, 0..255 (default 2)",
    "Base of calculator results: 10, 16, 8 or 2 (default 10)",
    "Language of messages, logical words and date words: rus or eng (default: Russian for a ru* locale, "
    "else English)",
    "The program folder (an existing folder); Proc.prg is loaded from there",
    "Prefix each result line with its style number and a tab",
    "Every file function answers as for a missing or refused file",
    "Numbers without digit groups (1234567.5), so that results can be read back as numbers",
    "Encoding of input and output: utf-8 (strict), cp1251, or auto (utf-8 when the whole input is valid "
    "UTF-8, else cp1251; reads all input first); default utf-8",
    "Stop after SEC seconds (reading input included; in the interactive calculator, per line); reported as "
    "a run-time error",
    "Errors also name their kind (the class of a run-time error); notes say which program folder and how "
    "many procedures were loaded",
    "Text to evaluate: a file, or - for standard input",
    "Display program version information and exit",
    R"(Without FILE and -e, standard input is read; on a terminal the interactive calculator starts
(with -p in program mode). With -e and FILE, the -e lines come first and FILE follows.

-d and -b apply to the results of calculator mode; in program mode "?" shows values as it always does.

Interactive calculator: Enter evaluates a line; a line opening IF, DO WHILE, DO CASE or FOR in
program mode continues with a "..." prompt until the block closes. The last result is @.
Typing a variable's name shows its value. Tab completes functions, statement words and variables.
Ctrl-C stops a run (the session stays) or clears the line; Ctrl-D or quit/exit leaves.
Commands (any case): :help NAME, :functions, :vars, :decimals [N], :base [N], :lang [rus|eng],
:load FILE, :reload, :clear, :quit. History is kept in the program folder (cli_history).

Program folder (Proc.prg, history): QUILLMOX_HOME when set; else the executable's folder when a
"portable" file or a Config.si is there; else $XDG_CONFIG_HOME/quillmox (~/.config/quillmox).
It and its files are used only when they are yours and not writable by group or others.
Program text can read and write files with your rights; --no-files refuses every file function.
Messages and logical words follow -l, else the locale (ru* Russian, anything else English).

Exit status: 0 success; 1 a text or Proc.prg was refused (compile error, bad UTF-8);
2 usage error (an empty or missing --home or QUILLMOX_HOME too), unreadable input or a failed
write to standard output; 3 run-time error (including out of memory and --timeout).)",
    "Usage",
    "Options",
    "Positionals",
    "OPTIONS",
    "TEXT",
    "FOLDER",
    "SEC",
    "N",
};

// Must keep exactly the English table's order, entry for entry: a string out of place would appear
// under another option. The placeholder "N" is the same in both languages.
constexpr HelpTexts kRussianHelp = {
    "Калькулятор Quillmox для командной строки: вычисляет выражения и программы на языке xBase.",
    "Показать эту справку и выйти",
    "Одна строка текста; можно повторять, строки идут по порядку (перед FILE)",
    "Режим программы (по умолчанию — режим калькулятора)",
    "Десятичных знаков в результатах калькулятора, 0..255 (по умолчанию 2)",
    "Основание системы счисления результатов калькулятора: 10, 16, 8 или 2 (по умолчанию 10)",
    "Язык сообщений, логических слов и названий дат: rus или eng (по умолчанию русский при локали ru*, "
    "иначе английский)",
    "Папка программы (существующая); из неё загружается Proc.prg",
    "Начинать каждую строку результата с номера стиля и табуляции",
    "Все файловые функции отвечают как для отсутствующего или запрещённого файла",
    "Числа без разделения на группы разрядов (1234567.5), чтобы результаты читались обратно как числа",
    "Кодировка ввода и вывода: utf-8 (строго), cp1251 или auto (utf-8, если весь ввод — правильный UTF-8, "
    "иначе cp1251; сначала читает весь ввод); по умолчанию utf-8",
    "Остановить через СЕК секунд (включая чтение ввода; в интерактивном калькуляторе — для каждой строки); "
    "сообщается как ошибка выполнения",
    "Ошибки называют и свой вид (класс ошибки выполнения); заметки сообщают папку программы и число "
    "загруженных процедур",
    "Текст для вычисления: файл или - для стандартного ввода",
    "Показать версию программы и выйти",
    R"(Без FILE и -e читается стандартный ввод; на терминале запускается интерактивный калькулятор
(с -p — в режиме программы). С -e и FILE сначала идут строки -e, затем FILE.

-d и -b относятся к результатам режима калькулятора; в режиме программы "?" показывает значения как всегда.

Интерактивный калькулятор: Enter вычисляет строку; строка, открывающая IF, DO WHILE, DO CASE или FOR
в режиме программы, продолжается с подсказкой "..." до закрытия блока. Последний результат — @.
Имя переменной показывает её значение. Tab дополняет функции, слова операторов и переменные.
Ctrl-C останавливает вычисление (сеанс остаётся) или очищает строку; Ctrl-D или quit/exit — выход.
Команды (в любом регистре): :help ИМЯ, :functions, :vars, :decimals [N], :base [N], :lang [rus|eng],
:load ФАЙЛ, :reload, :clear, :quit. История хранится в папке программы (cli_history).

Папка программы (Proc.prg, история): QUILLMOX_HOME, если задана; иначе папка исполняемого файла, если
там есть файл "portable" или Config.si; иначе $XDG_CONFIG_HOME/quillmox (~/.config/quillmox).
Она и её файлы используются, только если принадлежат вам и не открыты для записи группе и другим.
Текст программы может читать и писать файлы с вашими правами; --no-files запрещает все файловые функции.
Сообщения и логические слова следуют -l, иначе локали (ru* — русский, любая другая — английский).

Код завершения: 0 — успех; 1 — текст или Proc.prg отвергнут (ошибка компиляции, неверный UTF-8);
2 — ошибка в аргументах (в том числе пустые или несуществующие --home и QUILLMOX_HOME), нечитаемый
ввод или ошибка записи в стандартный вывод; 3 — ошибка выполнения (в том числе нехватка памяти и --timeout).)",
    "Использование",
    "Параметры",
    "Позиционные аргументы",
    "ПАРАМЕТРЫ",
    "ТЕКСТ",
    "ПАПКА",
    "СЕК",
    "N",
};

} // namespace

// Returns the text for id in the chosen language with its placeholders filled from values, in
// order. id must be one of the listed texts, since the row is taken by its position without a
// check.
std::string Text(const std::string& languageCode, CliText id, std::initializer_list<std::string_view> values) {
    // The row is looked up first, and the language is chosen only afterwards.
    const Row& row = kRows[static_cast<std::size_t>(id)];
    // Only an exact "rus" selects Russian, with the case mattering. For example, "RUS" or "ru"
    // would give English.
    return FormatMessage(languageCode == "rus" ? row.russian : row.english, values);
}

// Prints one message line to stderr as "prefix: text", with text given in UTF-8. For example,
// Tell("error", t, true) writes "error: " followed by t.
void Tell(const char* prefix, const std::string& text, bool utf8Output) {
    // Anything buffered for stdout goes out first, so when both streams reach the same terminal,
    // results printed earlier appear above the message rather than after it.
    std::fflush(stdout);
    // Only text is converted to cp1251 when output is not UTF-8; prefix is written as given, so it
    // should be ASCII to read the same in both encodings.
    std::fprintf(stderr, "%s: %s\n", prefix, (utf8Output ? text : Utf8ToCp1251(text)).c_str());
}

// Follows the same language rule as Text. The reference points to a constant table with static
// storage, so it stays valid for the whole run and may be kept.
const HelpTexts& HelpTextsFor(const std::string& languageCode) {
    return languageCode == "rus" ? kRussianHelp : kEnglishHelp;
}

} // namespace quillmox
