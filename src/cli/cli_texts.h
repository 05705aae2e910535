// The command-line calculator's own texts in its two languages: option errors, the help, the
// interactive calculator's replies and notes, input and program folder messages. The messages of
// the calculation itself (compile, run time, Proc.prg) and the program folder rule's refusals are
// rows of the core's message table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmox {

// The rows: id, English, Russian (UTF-8). "%1".."%3" stand for the values a text is given.
#define QMX_CLI_TEXTS(X)                                                                                      \
    /* Options */                                                                                             \
    X(RunWithHelp, "Run with --help for more information.", "Подробнее: quillmox-cli --help.")              \
    X(UnexpectedArgument, "unexpected argument: %1", "лишний аргумент: %1")                                  \
    X(OptionNeedsValue, "%1 needs a value", "для %1 нужно значение")                                         \
    X(OptionOnce, "%1 may be given only once", "%1 можно указать только один раз")                           \
    X(ArgumentsNotUnderstood, "the arguments are not understood: %1", "аргументы не поняты: %1")             \
    X(WholeNumberNeeded, "a whole number from %1 to %2 is needed, not %3",                                   \
      "нужно целое число от %1 до %2, а не %3")                                                              \
    X(BaseNeeded, "10, 16, 8 or 2 is needed, not %1", "нужно 10, 16, 8 или 2, а не %1")                      \
    X(LanguageNeeded, "rus or eng is needed, not %1", "нужно rus или eng, а не %1")                          \
    X(EncodingNeeded, "utf-8, cp1251 or auto is needed, not %1", "нужно utf-8, cp1251 или auto, а не %1")    \
    X(SecondsNeeded, "a positive number of seconds is needed, not %1",                                       \
      "нужно положительное число секунд, а не %1")                                                           \
    X(AtMostAYear, "at most a year (31622400 seconds) is allowed, not %1",                                   \
      "можно не больше года (31622400 секунд), а не %1")                                                     \
    X(HomeEmpty, "--home needs a folder, not an empty text", "для --home нужна папка, а не пустая строка")   \
    X(HomeNotFolder, "%1 %2 is not a folder", "%1 %2 не является папкой")                                    \
    X(EmptyName, "(empty)", "(пусто)")                                                                       \
    X(CannotWriteOutput, "cannot write standard output: %1", "не удалось записать в стандартный вывод: %1")  \
    X(OutOfMemory, "out of memory", "недостаточно памяти")                                                   \
    /* Input */                                                                                               \
    X(StandardInput, "standard input", "стандартный ввод")                                                   \
    X(CannotRead, "cannot read %1: %2", "не удалось прочитать %1: %2")                                       \
    X(IsAFolder, "%1 is a folder, not a file", "%1 является папкой, а не файлом")                            \
    X(NotRegularFile, "%1 is not a regular file", "%1 не является обычным файлом")                           \
    X(TimedOutReading, "timed out reading %1", "время истекло при чтении %1")                                \
    X(LineTooLong, "%1: line %2 is longer than %3 MiB", "%1: строка %2 длиннее %3 МиБ")                      \
    X(ExprText, "-e text %1", "текст -e %1")                                                                 \
    X(InputLine, "%1: line %2", "%1: строка %2")                                                             \
    X(NotUtf8, "%1, byte %2: not valid UTF-8 (--encoding cp1251 or auto reads other text)",                  \
      "%1, байт %2: недопустимый UTF-8 (другой текст читается с --encoding cp1251 или auto)")                \
    /* The program folder and Proc.prg */                                                                     \
    X(NoHomeFolder, "no usable home folder (HOME); running without a program folder: no Proc.prg, nothing saved", \
      "нет пригодной домашней папки (HOME); работа без папки программы: без Proc.prg, ничего не сохраняется") \
    X(WithoutFolder, "%1; going on without the program folder (no Proc.prg, no history)",                    \
      "%1; работа продолжается без папки программы (без Proc.prg и истории)")                                \
    X(WithoutProcedures, "%1; going on without procedures", "%1; работа продолжается без процедур")          \
    X(TimedOutLoading, "timed out loading %1", "время истекло при загрузке %1")                              \
    X(ProgramFolderIs, "program folder %1", "папка программы %1")                                            \
    X(ProceduresLoaded, "procedures loaded from %2: %1", "процедур загружено из %2: %1")                      \
    /* The interactive calculator */                                                                          \
    X(Banner, "Quillmox %1 (%2). Enter an expression; :help for commands, Ctrl-D to leave.",                 \
      "Quillmox %1 (%2). Введите выражение; :help — команды, Ctrl-D — выход.")                               \
    X(CalculatorMode, "calculator mode", "режим калькулятора")                                               \
    X(ProgramMode, "program mode", "режим программы")                                                        \
    X(HistoryNotKept, "%1; the history is not kept", "%1; история не сохраняется")                           \
    X(HistoryLost, "%1; the history of this session is lost", "%1; история этого сеанса не сохранена")       \
    X(CommandFailed, "%1 failed: %2", "%1 не выполнена: %2")                                                 \
    X(Cleared, "cleared", "очищено")                                                                         \
    X(DecimalsTake, ":decimals takes 0..255", ":decimals принимает 0..255")                                  \
    X(DecimalsAre, "decimals %1", "десятичных знаков %1")                                                    \
    X(BaseTakes, ":base takes 10, 16, 8 or 2", ":base принимает 10, 16, 8 или 2")                            \
    X(BaseIs, "base %1", "основание %1")                                                                     \
    X(LangTakes, ":lang takes rus or eng", ":lang принимает rus или eng")                                    \
    X(LangIs, "lang %1", "язык %1")                                                                          \
    X(NoFunction, "no function %1; :functions lists them", "функции %1 нет; список — :functions")            \
    X(AlsoWritten, "(also %1)", "(также %1)")                                                                \
    X(LoadNeedsName, ":load needs a file name", ":load требует имя файла")                                   \
    X(UnknownCommand, "unknown command %1; :help lists the commands", "неизвестная команда %1; список — :help") \
    X(NoFolderNoProc, "no program folder: no Proc.prg", "нет папки программы: нет Proc.prg")                 \
    X(NoProcIn, "no Proc.prg in %1; no procedures", "в %1 нет Proc.prg; процедур нет")                       \
    X(ProcLoaded, "Proc.prg loaded", "Proc.prg загружен")                                                    \
    X(CommandList,                                                                                            \
      "commands: :help NAME, :functions, :vars, :decimals [0-255], :base [10|16|8|2], :lang [rus|eng],\n"     \
      "          :load FILE, :reload, :clear, :quit (or quit, exit, Ctrl-D); @ is the last result",           \
      "команды: :help ИМЯ, :functions, :vars, :decimals [0-255], :base [10|16|8|2], :lang [rus|eng],\n"       \
      "         :load ФАЙЛ, :reload, :clear, :quit (или quit, exit, Ctrl-D); @ — последний результат")

// Each row of QMX_CLI_TEXTS becomes one enumerator, in row order, so RunWithHelp is 0,
// UnexpectedArgument 1 and so on. Inserting a row in the middle shifts every later value. Being an
// enum class, an id needs an explicit cast before it can be used as a number.
enum class CliText {
// Each X row expands to its id and a comma only; the English and Russian texts are dropped here.
// The comma after the last row is allowed in an enumerator list.
#define QMX_CLI_TEXT_ID(id, english, russian) id,
    // Adding a row to the table adds its enumerator here with no other edit to this enum.
    QMX_CLI_TEXTS(QMX_CLI_TEXT_ID)
#undef QMX_CLI_TEXT_ID
};

// The text in a language ("rus" Russian, anything else English), UTF-8, with "%1".."%3" replaced
// by the values.
std::string Text(const std::string& languageCode, CliText id, std::initializer_list<std::string_view> values = {});

// Writes "prefix: text" and a line break to stderr once what stdout holds is out; the text is
// UTF-8 and written in the output encoding (cp1251 when utf8Output is false).
void Tell(const char* prefix, const std::string& text, bool utf8Output = true);

// The help's texts: the summary line, each option's description and the closing notes.
struct HelpTexts {
    // The help's one-line summary, in the language HelpTextsFor was asked for.
    const char* summary;
    // From help down to version, each member holds the description of one option, as the struct's
    // comment says; their declaration order need not match the order the help prints them.
    const char* help;
    const char* expr;
    const char* program;
    const char* decimals;
    const char* base;
    const char* lang;
    const char* home;
    const char* styles;
    const char* noFiles;
    const char* noGrouping;
    const char* encoding;
    const char* timeout;
    const char* verbose;
    const char* file;
    const char* version;
    // The closing notes printed after the option descriptions.
    const char* footer;
    // The help's own words: "Usage", "Options", "Positionals", "OPTIONS" and the value names.
    const char* usage;
    const char* options;
    const char* positionals;
    // "OPTIONS", the single word standing for all options, apart from options (the heading
    // "Options").
    const char* optionsWord;
    // From textWord to numberWord: the names given to option values, one per kind of value (text,
    // folder, seconds, number).
    const char* textWord;
    const char* folderWord;
    const char* secondsWord;
    const char* numberWord;
};
// The whole set of help texts for a language code, the same kind of code Text takes. It is handed
// back by const reference, so one call gives every field and callers read them in place.
const HelpTexts& HelpTextsFor(const std::string& languageCode);

} // namespace quillmox
