// System functions: disk, memory, system name, sound, message box, lock keys, parameter count.
#include "function_test_support.h"

#include <filesystem>
#include <fstream>

namespace quillmox::testing {
namespace {

class SystemTest : public FunctionTest {};

TEST_F(SystemTest, MachineFacts) {
    // These fields set what the test services report to the functions below.
    services.freeBytes = 5000000000;
    services.memory = 8ull << 30;
    services.system = "Linux 6.1.0";
    // MEMORY gives kilobytes: 8 << 30 bytes is 8589934592, and dividing by 1024 gives 8388608.
    // SYS(12) gives the same amount in bytes as text. 268 keeps only its low 8 bits, which is 12,
    // just as drive 256 reads as drive 0.
    CheckAll({
        {"DISKSPACE", {}, R(5000000000.0)},
        {"DISKSPACE", {I(0)}, R(5000000000.0)},
        {"DISKSPACE", {I(256)}, R(5000000000.0)}, // low 8 bits: 0
        {"DISKSPACE", {I(3)}, R(-1)},
        {"MEMORY", {}, R(8388608)},
        {"MEMORY", {T("x")}, Value(), "Could not convert variant of type (String) into type (Double)"},
        {"SYS", {I(12)}, T("8589934592")},
        {"SYS", {I(268)}, T("8589934592")},
        {"SYS", {I(5)}, T("")},
        {"OS", {}, T("Linux 6.1.0")},
        {"PARAMETERS", {}, I(0)},
    });
    // PARAMETERS reads the session's count rather than anything from the call.
    session.ParameterCount = 3;
    Check({"PARAMETERS", {}, I(3)});
}

TEST_F(SystemTest, BeepPlaysAnExistingWaveFileOrBeeps) {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array. The directory it
    // creates has a unique name.
    char pattern[] = "/tmp/quillmox-beep-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::path wave = std::filesystem::path(pattern) / "ding.wav";
    std::ofstream(wave) << "RIFF";

    // BEEP returns false in every case here; only the service calls differ. With no argument it
    // beeps. With an existing wave file it plays the file and does not beep. With a missing file,
    // or when the services cannot play, it beeps instead.
    Check({"BEEP", {}, L(false)});
    EXPECT_EQ(services.beeps, 1);
    Check({"BEEP", {Value::Text(wave.string())}, L(false)});
    ASSERT_EQ(services.played.size(), 1u);
    EXPECT_EQ(services.played[0], wave.string());
    EXPECT_EQ(services.beeps, 1);
    Check({"BEEP", {T("/no/such/file.wav")}, L(false)});
    EXPECT_EQ(services.beeps, 2);
    services.canPlay = false; // a console cannot play: the beep stands in
    Check({"BEEP", {Value::Text(wave.string())}, L(false)});
    EXPECT_EQ(services.beeps, 3);
    std::filesystem::remove_all(pattern);
}

TEST_F(SystemTest, ShowMessageDescribesTheValueInRussian) {
    // Two decimals and a blank separator give "1 234 567.89" for 1234567.891. An undefined value
    // is shown without a kind in brackets.
    session.Decimals = 2;
    session.ThousandsSeparator = ' ';
    CheckAll({
        {"SHOWMESSAGE", {L(true)}, T("Да (Логический)")},
        {"SHOWMESSAGE", {L(false)}, T("Нет (Логический)")},
        {"SHOWMESSAGE", {T("abc")}, T("abc (Строка)")},
        {"SHOWMESSAGE", {D(2024, 1, 5)}, T("05.01.2024 (Дата)")},
        {"SHOWMESSAGE", {R(1234567.891)}, T("1 234 567.89 (Цифровой)")},
        {"SHOWMESSAGE", {Value()}, T("Не определен")},
    });
    session.LanguageCode = "eng"; // the words stay Russian
    Check({"SHOWMESSAGE", {I(5)}, T("5.00 (Цифровой)")});
    // Seven calls were made, so seven messages were recorded. They are held in CP1251 and
    // converted before comparison.
    ASSERT_EQ(services.messages.size(), 7u);
    EXPECT_EQ(Cp1251ToUtf8(services.messages[0]), "Да (Логический)");
    EXPECT_EQ(Cp1251ToUtf8(services.messages[6]), "5.00 (Цифровой)");
}

// With no argument the lock key is only read. With an argument it is set, and the new state is
// returned. Setting the state it already has asks for no change, so keyChanges stays at one entry.
TEST_F(SystemTest, LockKeysQueryWithoutArgumentsAndSwitchOnlyWhenNeeded) {
    services.keys[LockKey::NumLock] = true;
    Check({"NUMLOCK", {}, L(true)});
    EXPECT_TRUE(services.keyChanges.empty());
    Check({"NUMLOCK", {L(false)}, L(false)});
    ASSERT_EQ(services.keyChanges.size(), 1u);
    EXPECT_EQ(services.keyChanges[0], std::make_pair(LockKey::NumLock, false));
    Check({"NUMLOCK", {L(false)}, L(false)});
    EXPECT_EQ(services.keyChanges.size(), 1u);
    Check({"NUMLOCK", {}, L(false)});

    services.keys[LockKey::CapsLock] = false;
    Check({"CAPSLOCK", {I(1)}, L(true)});
    EXPECT_TRUE(services.keys[LockKey::CapsLock]);
    // An argument equal to the number 0 still sets: only the argument count tells a query.
    Check({"CAPSLOCK", {I(0)}, L(false)});
    EXPECT_FALSE(services.keys[LockKey::CapsLock]);

    services.keys[LockKey::Insert] = true;
    Check({"INSMODE", {}, L(true)});
    Check({"INSMODE", {L(false)}, L(false)});
    EXPECT_FALSE(services.keys[LockKey::Insert]);
    // A text argument is refused with a conversion error rather than read as a truth value.
    Check({"INSMODE", {T("x")}, Value(), "Could not convert variant of type (String) into type (Boolean)"});
}

} // namespace
} // namespace quillmox::testing
