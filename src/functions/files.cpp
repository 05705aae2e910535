// File functions of user programs on the system's file handles. Only handles that this session's
// FCREATE or FOPEN handed out (and FCLOSE has not closed) are used; any other number is refused.
// A session with FilesRefused set sees no files at all (untrusted text evaluated safely).
#include "functions/computations.h"

#include "base/session_state.h"
#include "base/system_services.h"

#include <cstdint>
#include <string>

namespace quillmox {
namespace {

constexpr int kNoFile = -1;

// The handle argument when this session opened it, else kNoFile.
int OwnHandle(CallContext& ctx, const Value& arg) {
    std::int32_t h = arg.asWhole();
    return ctx.session.OpenFiles.count(h) != 0 ? h : kNoFile;
}

Value Remember(CallContext& ctx, int handle) {
    if (handle >= 0) ctx.session.OpenFiles.insert(handle);
    return Value::Int32(handle >= 0 ? handle : kNoFile);
}

Value Write(CallContext& ctx, const Value* args, bool newLine) {
    int handle = OwnHandle(ctx, args[0]);
    std::string text = args[1].asText();
    if (newLine) text += "\r\n";
    if (handle == kNoFile) return Value::Int32(kNoFile);
    std::size_t written = ctx.session.services.writeFile(handle, text.data(), text.size());
    return WholeResult(static_cast<std::int64_t>(written));
}

} // namespace

Value ComputeFile(CallContext& ctx, const Value* args) {
    if (ctx.session.FilesRefused) return Value::Logical(false);
    return Value::Logical(ctx.session.services.fileExists(args[0].asText()));
}

Value ComputeFCreate(CallContext& ctx, const Value* args) {
    if (ctx.session.FilesRefused) return Value::Int32(kNoFile);
    return Remember(ctx, ctx.session.services.createFile(args[0].asText()));
}

Value ComputeFOpen(CallContext& ctx, const Value* args) {
    std::string name = args[0].asText();
    // Without a mode: reading and writing, no sharing. Only the low 8 bits of a mode count: the
    // low two choose the access, bits 4 to 7 the sharing.
    unsigned mode = ctx.argCount >= 2 ? static_cast<std::uint8_t>(args[1].asWhole()) : 2u;
    unsigned access = mode & 3u;
    unsigned sharing = mode >> 4;
    if (access == 3 || sharing > 4 || ctx.session.FilesRefused) return Value::Int32(kNoFile);
    if (!ctx.session.services.fileExists(name)) return Value::Int32(kNoFile);
    static constexpr FileAccess kAccess[] = {FileAccess::Read, FileAccess::Write, FileAccess::ReadWrite};
    static constexpr FileSharing kSharing[] = {FileSharing::Exclusive, FileSharing::Exclusive,
                                               FileSharing::OthersRead, FileSharing::OthersWrite,
                                               FileSharing::OthersReadWrite};
    return Remember(ctx, ctx.session.services.openFile(name, kAccess[access], kSharing[sharing]));
}

Value ComputeFWrite(CallContext& ctx, const Value* args) {
    return Write(ctx, args, false);
}
Value ComputeFPuts(CallContext& ctx, const Value* args) {
    return Write(ctx, args, true);
}

Value ComputeFSeek(CallContext& ctx, const Value* args) {
    int handle = OwnHandle(ctx, args[0]);
    std::int32_t offset = args[1].asWhole();
    if (handle == kNoFile) return Value::Int32(kNoFile);
    return WholeResult(ctx.session.services.seekFile(handle, offset));
}

Value ComputeFClose(CallContext& ctx, const Value* args) {
    int handle = OwnHandle(ctx, args[0]);
    if (handle == kNoFile) return Value::Logical(false);
    ctx.session.OpenFiles.erase(handle);
    return Value::Logical(ctx.session.services.closeFile(handle));
}

} // namespace quillmox
