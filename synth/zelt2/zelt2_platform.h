// Platform specifics of the library, kept in one place.
#pragma once

#if defined(_WIN32)
#define ZELT2_EXPORT __declspec(dllexport)
#include <windows.h>
// Thread attach and detach notifications are of no use to the library.
#define ZELT2_DEFINE_DLL_MAIN()                                                  \
  BOOL APIENTRY DllMain(HMODULE module, DWORD reason, LPVOID) {                 \
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);        \
    return TRUE;                                                                \
  }
#else
#define ZELT2_EXPORT __attribute__((visibility("default")))
#define ZELT2_DEFINE_DLL_MAIN()
#endif
