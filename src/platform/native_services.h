// The SystemServices of the system the program is built for: NativeSystemServices is the POSIX
// implementation, or the Windows one in a Windows build.
#pragma once

#if defined(_WIN32)
#include "platform/windows_services.h"
namespace quillmox {
using NativeSystemServices = WindowsSystemServices;
}
#else
#include "platform/posix_services.h"
namespace quillmox {
using NativeSystemServices = PosixSystemServices;
}
#endif
