// Questions to and actions on the machine: disk space, memory, system name, sound, message box,
// the lock keys and the procedure parameter count.
#include "functions/computations.h"

#include "base/codepage.h"
#include "base/system_services.h"
#include "base/datetime.h"
#include "base/format_result.h"
#include "base/session_state.h"

#include <cstdint>
#include <string>

namespace quillmox {
namespace {

// With no argument: the key's state, nothing changed. With one: the key is switched to the
// argument's truth when it is not there already, and the result is that truth.
Value LockKeyFunction(CallContext& ctx, const Value* args, LockKey key) {
    SystemServices& services = ctx.session.services;
    if (ctx.argCount == 0) return Value::Logical(services.lockKeyState(key));
    bool on = args[0].asLogical();
    if (services.lockKeyState(key) != on) services.setLockKeyState(key, on);
    return Value::Logical(on);
}

// The message text of SHOWMESSAGE: the value and its kind, in Russian in both languages.
std::string MessageText(const SessionState& session, const Value& v) {
    switch (v.kind()) {
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
    case ValueKind::Real:
        return FormatGroupedNumber(v, session.Decimals, session.ThousandsSeparator) +
               QMX_CP1251(" (Цифровой)");
    case ValueKind::Logical:
        return (v.logicalRaw() ? QMX_CP1251("Да") : QMX_CP1251("Нет")) + QMX_CP1251(" (Логический)");
    case ValueKind::Character:
        return v.text() + QMX_CP1251(" (Строка)");
    case ValueKind::Date:
        return DateText(v.dateRaw()) + QMX_CP1251(" (Дата)");
    default:
        return QMX_CP1251("Не определен");
    }
}

} // namespace

Value ComputeDiskSpace(CallContext& ctx, const Value* args) {
    int drive = static_cast<std::uint8_t>(args[0].asWhole());
    return Value::Real(static_cast<double>(ctx.session.services.diskFree(drive)));
}

Value ComputeMemory(CallContext& ctx, const Value* args) {
    args[0].asWhole(); // the argument is converted and otherwise ignored
    return Value::Real(static_cast<double>(ctx.session.services.totalPhysicalMemory()) / 1024.0);
}

Value ComputeSys(CallContext& ctx, const Value* args) {
    if (static_cast<std::uint8_t>(args[0].asWhole()) != 12) return Value::Text(std::string());
    return Value::Text(GeneralNumberText(static_cast<double>(ctx.session.services.totalPhysicalMemory())));
}

Value ComputeOs(CallContext& ctx, const Value*) {
    return Value::Text(ctx.session.services.systemName());
}

Value ComputeBeep(CallContext& ctx, const Value* args) {
    SystemServices& services = ctx.session.services;
    bool played = false;
    if (ctx.argCount >= 1) {
        std::string name = args[0].asText();
        played = services.fileExists(name) && services.playWave(name);
    }
    if (!played) services.beep();
    return Value::Logical(false);
}

Value ComputeShowMessage(CallContext& ctx, const Value* args) {
    std::string text = MessageText(ctx.session, args[0]);
    ctx.session.services.showMessage(text);
    return Value::Text(std::move(text));
}

Value ComputeCapsLock(CallContext& ctx, const Value* args) {
    return LockKeyFunction(ctx, args, LockKey::CapsLock);
}
Value ComputeNumLock(CallContext& ctx, const Value* args) {
    return LockKeyFunction(ctx, args, LockKey::NumLock);
}
Value ComputeInsMode(CallContext& ctx, const Value* args) {
    return LockKeyFunction(ctx, args, LockKey::Insert);
}

Value ComputeParameters(CallContext& ctx, const Value*) {
    return Value::Int32(ctx.session.ParameterCount);
}

} // namespace quillmox
