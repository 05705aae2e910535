// The rows of the built-in function table, the name lookup and the dispatch by row.
#include "functions/function_table.h"

#include "base/errors.h"
#include "functions/computations.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace quillmox {
namespace {

// Each row holds the name, an alias, two further strings (empty in every row here), a Russian and
// an English description, a syntax text, four numbers, the computation and then optional flags.
// The optional flags come in the order side effects, added function, direct, as the STR and
// CONVERT rows show. The last two numbers are the fewest and most arguments: FOPEN's 1 and 2 are
// why ComputeFOpen tests argCount for its mode. A row's position is its number, which FindFunction
// returns and CallFunction indexes by, so inserting a row renumbers every later one.
constexpr std::array<TFunction, kFunctionCount> kRows = {{
    // 0
    {"MAX", "", "", "", "Наибольшее значение из заданного списка",
     "Returns the expression with the highest ASCII or numeric value or the latest date",
     "<выр1>,<выр2>[,<выр3>...]", 1, 0, 2, 50, ComputeMax},
    // 1
    {"MIN", "", "", "", "Наименьшее значение из заданного списка",
     "Returns the expression with the lowest ASCII or numeric value or the earliest date", "", 1, 0, 2, 50,
     ComputeMin},
    // 2
    {"VAL", "", "", "", "Преобразование символьной строки в число",
     "Converts a character expression composed of digits into a numeric value", "", 2, 0, 1, 1, ComputeVal},
    // 3
    {"SIN", "", "", "", "Синус угла в радианах", "Returns the sine of an angle given in radians", "", 1, 0, 1,
     1, ComputeSin},
    // 4
    {"ACOS", "ARCCOS", "", "", "Арккосинус числа",
     "Returns the arc cosine of a numeric expression, in radians", "", 1, 0, 1, 1, ComputeAcos},
    // 5
    {"FILE", "", "", "", "Проверка существования файла", "Returns .T. if the specified file exists", "", 4, 0,
     1, 1, ComputeFile},
    // 6
    {"IIF", "", "", "", "Строчный оператор условия",
     "Returns one of two values depending on the value of a logical expression", "", 0, 0, 3, 3, ComputeIif},
    // 7
    {"DTOC", "", "", "", "Преобразование даты в символьную строку", "Converts a date into a character string",
     "", 3, 0, 1, 2, ComputeDtoc},
    // 8
    {"CTOD", "", "", "", "Преобразование символьной строки в дату",
     "Converts a character expression into a date", "", 3, 0, 1, 1, ComputeCtod},
    // 9
    {"ABS", "", "", "", "Абсолютное значение числового <ВырN>",
     "Returns the absolute value of the specified numeric expression", "", 1, 0, 1, 1, ComputeAbs},
    // 10
    {"SQRT", "", "", "", "Квадратный корень числового <ВырN>",
     "Returns the square root of the specified numeric expression", "", 1, 0, 1, 1, ComputeSqrt},
    // 11
    {"ROUND", "", "", "", "Округление числа до заданного количества знаков",
     "Returns a numeric expression rounded to the specified number of decimal places", "", 1, 0, 1, 2,
     ComputeRound},
    // 12
    {"INT", "", "", "", "Целая часть числа", "Returns the integer portion of a numeric expression", "", 1, 0,
     1, 1, ComputeInt},
    // 13
    {"ATAN", "ARCTAN", "", "", "Арктангенс числа",
     "Returns the arc tangent of a numeric expression, in radians", "", 1, 1, 1, 1, ComputeAtan},
    // 14
    {"TAN", "TG", "", "", "Тангенс угла в радианах", "Returns the tangent of an angle given in radians", "",
     1, 0, 1, 1, ComputeTan},
    // 15
    {"ASC", "", "", "", "Код первого символа строки",
     "Returns the ANSI code of the leftmost character of a character expression", "", 2, 0, 1, 1, ComputeAsc},
    // 16
    {"AT", "", "", "", "Позиция подстроки в строке",
     "Returns the position of one character expression within another", "", 2, 0, 2, 3, ComputeAt},
    // 17
    {"ATC", "", "", "", "Позиция подстроки в строке без учета регистра",
     "Returns the position of one character expression within another, ignoring case", "", 2, 0, 2, 3,
     ComputeAtc},
    // 18
    {"CHR", "", "", "", "Символ с заданным кодом", "Returns the character with the specified ANSI code", "",
     2, 0, 1, 1, ComputeChr},
    // 19
    {"DATE", "", "", "", "Текущее значение системной  даты", "Returns the current system date", "", 3, 0, 0,
     0, ComputeDate},
    // 20
    {"CMONTH", "", "", "", "Название месяца по дате", "Returns the name of the month of a date", "", 3, 0, 1,
     1, ComputeCmonth},
    // 21
    {"DAY", "", "", "", "Число месяца по дате", "Returns the day of the month of a date", "", 3, 0, 1, 1,
     ComputeDay},
    // 22
    {"MONTH", "", "", "", "Номер месяца по дате", "Returns the number of the month of a date", "", 3, 0, 1, 1,
     ComputeMonth},
    // 23
    {"YEAR", "", "", "", "Год по дате", "Returns the year of a date", "", 3, 0, 1, 1, ComputeYear},
    // 24
    {"GOMONTH", "", "", "", "Дата, отстоящая на заданное число месяцев",
     "Returns the date a specified number of months before or after a date", "", 3, 0, 2, 2, ComputeGoMonth},
    // 25
    {"DOW", "", "", "", "Номер дня недели по дате",
     "Returns the day of the week of a date as a number from 1 (Sunday) to 7 (Saturday)", "", 3, 0, 1, 1,
     ComputeDow},
    // 26
    {"CDOW", "", "", "", "Название дня недели по дате", "Returns the name of the day of the week of a date",
     "", 3, 0, 1, 1, ComputeCdow},
    // 27
    {"DTOS", "", "", "", "Дата в виде строки ГГГГММДД",
     "Converts a date into a character string of the form YYYYMMDD", "", 3, 0, 1, 1, ComputeDtos},
    // 28
    {"LEFT", "", "", "", "Левая часть строки",
     "Returns the specified number of characters from the left of a character expression", "", 2, 0, 2, 2,
     ComputeLeft},
    // 29
    {"RIGHT", "", "", "", "Правая часть строки",
     "Returns the specified number of characters from the right of a character expression", "", 2, 0, 2, 2,
     ComputeRight},
    // 30
    {"SUBSTR", "", "", "", "Подстрока из строки",
     "Returns a part of a character expression starting at a specified position", "", 2, 0, 2, 3,
     ComputeSubstr},
    // 31
    {"PADC", "", "", "", "Центрирование строки с заполнением",
     "Returns a character expression padded on both sides to the specified length", "", 2, 0, 2, 3,
     ComputePadC},
    // 32
    {"PADL", "", "", "", "Дополнение строки слева",
     "Returns a character expression padded on the left to the specified length", "", 2, 0, 2, 3,
     ComputePadL},
    // 33
    {"PADR", "", "", "", "Дополнение строки справа",
     "Returns a character expression padded on the right to the specified length", "", 2, 0, 2, 3,
     ComputePadR},
    // 34
    {"REPLICATE", "", "", "", "Повторение строки заданное число раз",
     "Returns a character string repeated a specified number of times", "", 2, 1, 2, 3, ComputeReplicate},
    // 35
    {"ALLTRIM", "", "", "", "Удаление пробелов слева и справа",
     "Removes leading and trailing blanks from a character expression", "", 2, 0, 1, 1, ComputeAllTrim},
    // 36
    {"LTRIM", "", "", "", "Удаление пробелов слева", "Removes leading blanks from a character expression", "",
     2, 0, 1, 1, ComputeLTrim},
    // 37
    {"RTRIM", "TRIM", "", "", "Удаление пробелов справа",
     "Removes trailing blanks from a character expression", "", 2, 0, 1, 1, ComputeRTrim},
    // 38
    {"SPACE", "", "", "", "Строка из заданного числа пробелов",
     "Returns a character string of the specified number of blanks", "", 2, 0, 1, 1, ComputeSpace},
    // 39
    {"TIME", "", "", "", "Текущее значение системного времени", "Returns the current system time", "", 3, 0,
     0, 0, ComputeTime},
    // 40
    {"LEN", "", "", "", "Длина строки", "Returns the number of characters in a character expression", "", 2,
     0, 1, 1, ComputeLen},
    // 41
    {"STRZERO", "", "", "", "Число в символьную строку с заменой левых пробелов на \"0\"",
     "Converts a number into zero-padded right justified string with decimals digits following the decimal "
     "point",
     "", 1, 0, 2, 3, ComputeStrZero},
    // 42
    {"UPPER", "", "", "", "Перевод строки в верхний регистр", "Converts a character expression to upper case",
     "", 2, 0, 1, 1, ComputeUpper},
    // 43
    {"LOWER", "", "", "", "Перевод строки в нижний регистр", "Converts a character expression to lower case",
     "", 2, 0, 1, 1, ComputeLower},
    // 44
    {"CEILING", "", "", "", "Ближайшее целое, большее или равное числу",
     "Returns the nearest integer that is greater than or equal to a numeric expression", "", 0, 0, 1, 1,
     ComputeCeiling},
    // 45
    {"FLOOR", "", "", "", "Ближайшее целое, меньшее или равное числу",
     "Returns the nearest integer that is less than or equal to a numeric expression", "", 0, 0, 1, 1,
     ComputeFloor},
    // 46
    {"EMPTY", "", "", "", "Проверка выражения на пустое значение", "Returns .T. if an expression is empty",
     "", 2, 0, 1, 1, ComputeEmpty},
    // 47
    {"PROPER", "", "", "", "Каждое слово строки с заглавной буквы",
     "Returns a character expression with the first letter of each word capitalized", "", 2, 0, 1, 1,
     ComputeProper},
    // 48
    {"RAND", "", "", "", "Случайное число от 0 до <ВырN>", "Returns a random number between 0 and <ExpN>", "",
     0, 0, 1, 1, ComputeRand},
    // 49
    {"STUFF", "", "", "", "Замена части строки другой строкой",
     "Returns a character string in which a part of an expression is replaced by another", "", 2, 0, 4, 4,
     ComputeStuff},
    // 50
    {"CHRTRAN", "", "", "", "Замена символов строки по таблице",
     "Translates the characters of an expression by a table of characters", "", 2, 1, 3, 3, ComputeChrTran},
    // 51
    {"STRTRAN", "", "", "", "Замена подстроки в строке",
     "Replaces occurrences of a substring within a character expression", "", 2, 1, 2, 5, ComputeStrTran},
    // 52
    {"ISUPPER", "", "", "", "Проверка: первый символ - заглавная буква",
     "Returns .T. if the first character of a character expression is an upper-case letter", "", 2, 0, 1, 1,
     ComputeIsUpper},
    // 53
    {"ISLOWER", "", "", "", "Проверка: первый символ - строчная буква",
     "Returns .T. if the first character of a character expression is a lower-case letter", "", 2, 0, 1, 1,
     ComputeIsLower},
    // 54
    {"ISDIGIT", "", "", "", "Проверка: первый символ - цифра",
     "Returns .T. if the first character of a character expression is a digit", "", 2, 0, 1, 1,
     ComputeIsDigit},
    // 55
    {"ISALPHA", "", "", "", "Проверка: первый символ - буква",
     "Returns .T. if the first character of a character expression is a letter", "", 2, 0, 1, 1,
     ComputeIsAlpha},
    // 56
    {"MOD", "", "", "", "Остаток от деления",
     "Divides one numeric expression by another and returns the remainder", "", 2, 0, 2, 2, ComputeMod},
    // 57
    {"OCCURS", "", "", "", "Число вхождений подстроки в строку",
     "Returns the number of times a character expression occurs within another", "", 2, 0, 2, 2,
     ComputeOccurs},
    // 58
    {"PI", "", "", "", "Число пи", "Returns the numeric constant pi", "", 1, 0, 0, 0, ComputePi},
    // 59
    {"SECONDS", "", "", "", "Число секунд от полуночи",
     "Returns the number of seconds elapsed since midnight", "", 3, 1, 0, 0, ComputeSeconds},
    // 60
    {"SIGN", "", "", "", "Знак числа",
     "Returns 1, -1 or 0 for a positive, negative or zero numeric expression", "", 0, 0, 1, 1, ComputeSign},
    // 61
    {"TRANSFORM", "", "", "", "Форматирование значения по шаблону",
     "Returns a character string formatted by a picture", "", 1, 0, 2, 2, ComputeTransform},
    // 62
    {"DISKSPACE", "", "", "", "Свободное место на диске", "Returns the number of bytes available on a disk",
     "", 4, 0, 0, 1, ComputeDiskSpace},
    // 63
    {"DMY", "", "", "", "Дата в виде день месяц год", "Converts a date into the day month year format", "", 3,
     0, 1, 1, ComputeDmy},
    // 64
    {"MDY", "", "", "", "Дата в виде месяц день, год", "Converts a date into the month day, year format", "",
     3, 0, 1, 1, ComputeMdy},
    // 65
    {"LOG", "LN", "", "", "Натуральный логарифм числа",
     "Returns the natural logarithm of a numeric expression", "", 1, 1, 1, 1, ComputeLog},
    // 66
    {"LOG10", "", "", "", "Десятичный логарифм числа",
     "Returns the common (base 10) logarithm of a numeric expression", "", 1, 1, 1, 1, ComputeLog10},
    // 67
    {"EXP", "", "", "", "Константа \"e\" в степени х",
     "Returns the value of e^x where x is a specified numeric expression", "", 1, 0, 1, 1, ComputeExp},
    // 68
    {"LOG2", "", "", "", "Двоичный логарифм числа", "Returns the base 2 logarithm of a numeric expression",
     "", 1, 1, 1, 1, ComputeLog2},
    // 69
    {"NOT", "", "", "", "Логическое отрицание", "Returns the logical negation of an expression", "", 0, 0, 1,
     1, ComputeNot},
    // 70
    {"CAPSLOCK", "", "", "", "Состояние клавиши CapsLock", "Returns or sets the state of the CapsLock key",
     "", 4, 0, 0, 1, ComputeCapsLock, kSideEffects},
    // 71
    {"NUMLOCK", "", "", "", "Состояние клавиши NumLock", "Returns or sets the state of the NumLock key", "",
     4, 0, 0, 1, ComputeNumLock, kSideEffects},
    // 72
    {"INSMODE", "", "", "", "Режим вставки или замены", "Returns or sets the insert mode", "", 4, 0, 0, 1,
     ComputeInsMode, kSideEffects},
    // 73
    {"OS", "", "", "", "Версия ОС", "Returns the name and version number of the operating", "", 4, 0, 0, 0,
     ComputeOs},
    // 74
    {"BEEP", "", "", "", "Звуковой сигнал", "Play sound file *.wav", "", 4, 0, 0, 1, ComputeBeep,
     kSideEffects},
    // 75
    {"SHOWMESSAGE", "", "", "", "Выдать сообщение", "Displays a simple message box with an OK button", "", 4,
     0, 1, 1, ComputeShowMessage, kSideEffects},
    // 76
    {"MEMORY", "", "", "", "Объем оперативной памяти в килобайтах",
     "Returns the amount of physical memory in kilobytes", "", 4, 0, 0, 1, ComputeMemory},
    // 77
    {"STR", "", "", "", "Преобразование числа в символьную строку",
     "Converts a numeric expression into a character string", "", 1, 0, 2, 3, ComputeStr, !kSideEffects,
     !kAddedFunction, kDirect},
    // 78
    {"ISLEAPYEAR", "", "", "", "Проверка високосного года",
     "Returns .T. if the specified year is a leap year", "", 3, 0, 1, 1, ComputeIsLeapYear},
    // 79
    {"LOGN", "", "", "", "Натуральный логарифм", "Returns the log base <expN1> of <expN2>", "", 1, 1, 2, 2,
     ComputeLogN},
    // 80
    {"RAT", "", "", "", "Позиция подстроки в строке справа",
     "Returns the position of one character expression within another, searching from the right", "", 2, 1, 2,
     3, ComputeRat},
    // 81
    {"BITXOR", "", "", "", "Побитовое исключающее ИЛИ",
     "Returns the result of a bitwise exclusive OR of two numeric expressions", "", 5, 0, 2, 2,
     ComputeBitXor},
    // 82
    {"DTOR", "", "", "", "Перевод градусов в радианы", "Converts degrees to radians", "", 1, 0, 1, 1,
     ComputeDtoR},
    // 83
    {"RTOD", "", "", "", "Перевод радиан в градусы", "Converts radians to degrees", "", 1, 0, 1, 1,
     ComputeRtoD},
    // 84
    {"BITAND", "", "", "", "Побитовое И", "Returns the result of a bitwise AND of two numeric expressions",
     "", 5, 0, 2, 2, ComputeBitAnd},
    // 85
    {"BITOR", "", "", "", "Побитовое ИЛИ",
     "Returns the result of a bitwise inclusive OR of two numeric expressions", "", 5, 0, 2, 2, ComputeBitOr},
    // 86
    {"BITNOT", "", "", "", "Побитовое отрицание", "Returns the bitwise complement of a numeric expression",
     "", 5, 0, 1, 1, ComputeBitNot},
    // 87
    {"BITCLEAR", "", "", "", "Сброс заданного бита",
     "Clears a specified bit of a numeric value and returns the result", "", 5, 0, 2, 2, ComputeBitClear},
    // 88
    {"BITLSHIFT", "", "", "", "Сдвиг битов влево",
     "Returns the result of shifting the bits of a numeric value to the left", "", 5, 0, 2, 2,
     ComputeBitLShift},
    // 89
    {"BITRSHIFT", "", "", "", "Сдвиг битов вправо",
     "Returns the result of shifting the bits of a numeric value to the right", "", 5, 0, 2, 2,
     ComputeBitRShift},
    // 90
    {"BITSET", "", "", "", "Установка заданного бита",
     "Sets a specified bit of a numeric value and returns the result", "", 5, 0, 2, 2, ComputeBitSet},
    // 91
    {"ASIN", "ARCSIN", "", "", "Арксинус числа", "Returns the arc sine of a numeric expression, in radians",
     "", 1, 1, 1, 1, ComputeAsin},
    // 92
    {"COS", "", "", "", "Косинус угла в радианах", "Returns the cosine of an angle given in radians", "", 1,
     0, 1, 1, ComputeCos},
    // 93
    {"SINH", "", "", "", "Гиперболический синус", "Returns the hyperbolic sine of a numeric expression", "",
     1, 0, 1, 1, ComputeSinh},
    // 94
    {"COSH", "", "", "", "Гиперболический косинус", "Returns the hyperbolic cosine of a numeric expression",
     "", 1, 1, 1, 1, ComputeCosh},
    // 95
    {"TANH", "", "", "", "Гиперболический тангенс", "Returns the hyperbolic tangent of a numeric expression",
     "", 1, 0, 1, 1, ComputeTanh},
    // 96
    {"ATN2", "ARCTAN2", "", "", "Арктангенс по двум координатам",
     "Returns the angle of the point (x, y) as the arc tangent of y/x", "", 1, 1, 2, 2, ComputeAtn2},
    // 97
    {"ARCCOT", "", "", "", "Арккотангенс", "Returns the inverse cotangent of a numeric expression", "", 1, 0,
     1, 1, ComputeArcCot},
    // 98
    {"ARCCOTH", "", "", "", "Гиперболический арккотангенс",
     "Returns the inverse hyperbolic cotangent of a numeric expression", "", 1, 1, 1, 1, ComputeArcCoth},
    // 99
    {"ARCCSC", "", "", "", "Арккосеканс", "Returns the inverse cosecant of a numeric expression", "", 1, 0, 1,
     1, ComputeArcCsc},
    // 100
    {"ARCCSCH", "", "", "", "Гиперболический арккосеканс",
     "Returns the inverse hyperbolic cosecant of a numeric expression", "", 1, 1, 1, 1, ComputeArcCsch},
    // 101
    {"ARCSEC", "", "", "", "Арксеканс", "Returns the inverse secant of a numeric expression", "", 1, 0, 1, 1,
     ComputeArcSec},
    // 102
    {"ARCSECH", "", "", "", "Гиперболический арксеканс",
     "Returns the inverse hyperbolic secant of a numeric expression", "", 1, 1, 1, 1, ComputeArcSech},
    // 103
    {"COT", "", "", "", "Котангенс угла в радианах", "Returns the cotangent of an angle given in radians", "",
     1, 0, 1, 1, ComputeCot},
    // 104
    {"COTH", "", "", "", "Гиперболический котангенс",
     "Returns the hyperbolic cotangent of a numeric expression", "", 1, 1, 1, 1, ComputeCoth},
    // 105
    {"CSC", "", "", "", "Косеканс угла в радианах", "Returns the cosecant of an angle given in radians", "",
     1, 0, 1, 1, ComputeCsc},
    // 106
    {"CSCH", "", "", "", "Гиперболический косеканс",
     "Returns the hyperbolic cosecant of a numeric expression", "", 1, 1, 1, 1, ComputeCsch},
    // 107
    {"HYPOT", "", "", "", "Гипотенуза по двум катетам",
     "Returns the hypotenuse of a right triangle from the lengths of its two legs", "", 1, 0, 2, 2,
     ComputeHypot},
    // 108
    {"SEC", "", "", "", "Секанс угла в радианах", "Returns the secant of an angle given in radians", "", 1, 0,
     1, 1, ComputeSec},
    // 109
    {"SECH", "", "", "", "Гиперболический секанс", "Returns the hyperbolic secant of a numeric expression",
     "", 1, 0, 1, 1, ComputeSech},
    // 110
    {"SYS", "", "", "", "", "", "", 4, 0, 1, 1, ComputeSys},
    // 111
    {"FACTOR", "", "", "", "Факториал числа", "Returns the factorial of a numeric expression", "", 1, 0, 1, 1,
     ComputeFactor},
    // 112
    {"FCREATE", "", "", "", "Создание файла", "Creates a file and returns its handle", "", 4, 1, 1, 1,
     ComputeFCreate, kSideEffects},
    // 113
    {"FPUTS", "", "", "", "Запись строки в файл с переводом строки",
     "Writes a character string followed by a line break to a file", "", 4, 0, 2, 2, ComputeFPuts,
     kSideEffects},
    // 114
    {"FWRITE", "", "", "", "Запись строки в файл", "Writes a character string to a file", "", 4, 0, 2, 2,
     ComputeFWrite, kSideEffects},
    // 115
    {"FCLOSE", "", "", "", "Закрытие файла", "Closes a file opened by FOPEN or FCREATE", "", 4, 0, 1, 1,
     ComputeFClose, kSideEffects},
    // 116
    {"FSEEK", "", "", "", "Перемещение указателя файла", "Moves the file pointer of an open file", "", 4, 0,
     2, 2, ComputeFSeek, kSideEffects},
    // 117
    {"FOPEN", "", "", "", "Открытие файла", "Opens an existing file and returns its handle", "", 4, 0, 1, 2,
     ComputeFOpen, kSideEffects},
    // 118
    {"ANSITOOEM", "WINTODOS", "", "", "Перевод строки из кодировки Windows в DOS",
     "Converts a character string from the Windows (ANSI) code page to the DOS (OEM) code page", "", 2, 0, 1,
     1, ComputeAnsiToOem},
    // 119
    {"OEMTOANSI", "DOSTOWIN", "", "", "Перевод строки из кодировки DOS в Windows",
     "Converts a character string from the DOS (OEM) code page to the Windows (ANSI) code page", "", 2, 0, 1,
     1, ComputeOemToAnsi},
    // 120
    {"PARAMETERS", "", "", "", "Число параметров, переданных процедуре",
     "Returns the number of parameters passed to the running procedure", "", 4, 0, 0, 0, ComputeParameters},
    // 121
    {"ADATES", "", "", "", "Количество лет, месяцев, дней между двумя датами",
     "Number of years, months and days between two dates", "", 3, 0, 2, 2, ComputeAdates, kSideEffects},
    // 122
    {"HEX", "", "", "", "Перевести шестнадцатеричное число в десятичную систему",
     "Converts a hexadecimal number into a decimal number", "", 1, 0, 1, 1, ComputeHex},
    // 123
    {"BIN", "", "", "", "Перевести двоичное число в десятичную систему",
     "Converts a binary number into a decimal number", "", 1, 0, 1, 1, ComputeBin},
    // 124
    {"OCT", "", "", "", "Перевести восьмеричное число в десятичную систему",
     "Converts an octal number into a decimal number", "", 1, 0, 1, 1, ComputeOct},
    // 125: the functions added to the classic library
    {"CONVERT", "", "", "", "Перевод числа из одних единиц измерения в другие",
     "Converts a number from one unit of measurement to another", "", 1, 0, 3, 3, ComputeConvert, false,
     kAddedFunction},
    // 126
    {"CONST", "", "", "", "Физическая или математическая константа по имени",
     "Returns a physical or mathematical constant by its name", "", 1, 0, 1, 1, ComputeConst, false,
     kAddedFunction},
}};

// A row of fixed arity is direct: every call writes all the arguments its computation reads.
constexpr std::array<TFunction, kFunctionCount> WithDirectRows(std::array<TFunction, kFunctionCount> rows) {
    // This only sets Direct and never clears it, so the direct flag written on STR (2 to 3
    // arguments) survives. SIN (1 to 1) and DATE (0 to 0) become direct here; MAX (2 to 50) and
    // ROUND (1 to 2) do not.
    for (TFunction& row : rows)
        if (row.MinArgs == row.MaxArgs) row.Direct = true;
    // The rows came in by value, so kRows keeps its flags exactly as written; only the returned
    // copy carries the filled-in Direct.
    return rows;
}

// The functions whose result is a function of their arguments (and their count) alone. By name:
// comparing the addresses of two functions is no constant expression in a sanitizer build.
constexpr std::string_view kPureFunctions[] = {
    "MAX",   "MIN",    "VAL",     "ABS",   "SQRT",   "INT",     "ROUND",   "CEILING", "FLOOR", "SIGN",
    "EMPTY", "MOD",    "PI",      "IIF",   "NOT",    "FACTOR",  "LEN",     "LEFT",    "RIGHT", "SUBSTR",
    "ASC",   "CHR",    "AT",      "ATC",   "RAT",    "OCCURS",  "ALLTRIM", "LTRIM",   "RTRIM", "UPPER",
    "LOWER", "SIN",    "COS",     "TAN",   "ACOS",   "ASIN",    "ATAN",    "LOG",     "LOG10", "EXP",
    "DAY",   "MONTH",  "YEAR",    "DOW",   "ISLEAPYEAR", "BITAND", "BITOR", "BITXOR",
};

// This runs at compile time, so a misspelled or removed name in kPureFunctions stops the build
// instead of leaving a row silently impure. Only each row's Name is compared, never its Alias, so
// listing an alias such as LN or TRIM would fail this check.
constexpr bool EveryPureFunctionIsARow() {
    for (std::string_view pure : kPureFunctions) {
        bool found = false;
        // There is no early exit; found stays true once any row matches. The whole table is walked
        // for each listed name, which costs compile time only.
        for (const TFunction& row : kRows) found = found || std::string_view(row.Name) == pure;
        // The first listed name that no row carries ends the check with false, which the
        // static_assert turns into a build error.
        if (!found) return false;
    }
    return true;
}
// When this fires, compare the spelling in kPureFunctions with the row's Name, which is upper case
// and matched exactly.
static_assert(EveryPureFunctionIsARow(), "a pure function's name is not in the table");

// Pure is set by an exact, case-sensitive comparison with each row's Name and, like Direct, is
// never cleared. Calls through an alias reach the same row, so LN is pure because its row's Name,
// LOG, is listed.
constexpr std::array<TFunction, kFunctionCount> WithPureRows(std::array<TFunction, kFunctionCount> rows) {
    for (TFunction& row : rows)
        for (std::string_view pure : kPureFunctions)
            if (std::string_view(row.Name) == pure) row.Pure = true;
    // As with WithDirectRows, the caller's array is untouched; only this copy gains the Pure
    // flags.
    return rows;
}

// The table is built once at compile time. The two passes write different fields, so their order
// does not change the result. Everything below reads kTable, never kRows, so the computed Direct
// and Pure flags are always seen.
constexpr std::array<TFunction, kFunctionCount> kTable = WithPureRows(WithDirectRows(kRows));

} // namespace

// Returns a reference to the compile-time table, valid for the whole run; callers index it with
// the row numbers FindFunction returns.
const std::array<TFunction, kFunctionCount>& FunctionTable() {
    return kTable;
}

// An empty name matches nothing, and neither does a word longer than the name. When both are at
// most 4 characters, only equality counts. Otherwise the word must begin the name and be either
// all of it or exactly its first 4 characters. The comparison is case-sensitive.
bool MatchesTableName(std::string_view word, std::string_view name) {
    // Empty names are the unused alias slots. Without this check an empty word would pass the
    // equality test below against every row that has no alias.
    if (name.empty() || name.size() < word.size()) return false;
    // Short words never abbreviate here: SIN against SINH, or LOG against LOG2, is false, and a
    // 4-letter word matches a 4-letter name only with the same letters.
    if (word.size() <= 4 && name.size() <= 4) return word == name;
    // From here the name is longer than 4 characters, since it is at least as long as the word and
    // one of them exceeds 4. The word must be its prefix: SUBS begins SUBSTR, SUBX does not.
    if (name.substr(0, word.size()) != word) return false;
    // Against SUBSTR, SUBS (4 characters) passes as a shortening and SUBSTR (6) as the whole name.
    // SUB (3) and SUBST (5) fail, being neither.
    return word.size() == name.size() || word.size() == 4;
}

namespace {

// The names of the table as MatchesTableName reads them, looked up at once instead of row by row
// (the lexer asks for every call it reads, the loader for every procedure): a word of 4
// characters may be a whole name or the shortening of a longer one; any other word only a whole
// name. Where several rows answer, the first row wins, as a walk down the table finds it.
class FunctionNameIndex {
public:
    // Rows are walked from last to first, so for a key that several rows share, the lowest row is
    // written last and wins, as a top-down walk with MatchesTableName would find. Example: ACOS's
    // alias ARCCOS and the names ARCCOT, ARCCOTH, ARCCSC and ARCCSCH all give the key ARCC. ACOS
    // comes first in the table, so ARCC finds ACOS.
    FunctionNameIndex() {
        for (int i = kFunctionCount - 1; i >= 0; --i) {
            const TFunction& f = kTable[static_cast<std::size_t>(i)];
            // Only Name and Alias are indexed; the two other string fields of a row never lead a
            // lookup to it.
            for (const std::string_view name : {std::string_view(f.Name), std::string_view(f.Alias)}) {
                // Skipping the empty alias slots keeps an empty word from finding anything,
                // matching MatchesTableName's refusal of empty names.
                if (name.empty()) continue;
                // A 4-character name's first four characters are the whole name. So exact 4-letter
                // names and shortenings of longer names share this map, just as a 4-character word
                // may match either. LOG10 adds the key LOG1 here, pointing at its row.
                if (name.size() >= 4) fourLetters_[name.substr(0, 4)] = i;
                // A word that is not 4 characters long can match only a name of exactly its own
                // length, so 4-character names are left out of this map. LOG10 is also stored
                // whole, so both LOG1 and LOG10 find the LOG10 row.
                if (name.size() != 4) whole_[name] = i;
            }
        }
    }
    // The map is chosen by the word's length alone, the same split MatchesTableName makes. The
    // result is the row number, or -1 when no row answers. Keys are compared exactly, so a word
    // must already be in the table's upper case to be found.
    int find(std::string_view word) const {
        const auto& names = word.size() == 4 ? fourLetters_ : whole_;
        const auto it = names.find(word);
        return it == names.end() ? -1 : it->second;
    }

private:
    // The keys view the string literals inside kTable, which live for the whole program, so no key
    // outlives the text it points to.
    std::unordered_map<std::string_view, int> whole_;       // names other than 4 characters long
    std::unordered_map<std::string_view, int> fourLetters_; // the first 4 characters of longer names too
};

} // namespace

// The index is built on the first call, and C++ guarantees a single initialization even when
// threads race to make it; later calls only hash the word. The result is a row number for
// CallFunction, or -1, which must not be passed on to it.
int FindFunction(std::string_view word) {
    static const FunctionNameIndex index;
    return index.find(word);
}

// row must be an index into kTable, such as a non-negative FindFunction result; it is not
// range-checked here, so the caller must keep it in range. args holds the call's argument values,
// which the computation reads by position.
Value CallFunction(int row, CallContext& ctx, const Value* args) {
    const TFunction& f = kTable[static_cast<std::size_t>(row)];
    // A row without a computation raises the ENotImplemented run error with the MsgNotAvailable
    // message and the function's name, instead of calling through a null pointer.
    if (f.Compute == nullptr)
        RaiseRunError("ENotImplemented", MessageId::MsgNotAvailable, {f.Name});
    // The computation gets the caller's context, so it can read the argument count and session
    // state, as the file functions read FilesRefused, OpenFiles and argCount.
    return f.Compute(ctx, args);
}

} // namespace quillmox
