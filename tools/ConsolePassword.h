// Where zipscan gets the password of encrypted entries: typed on the console without echo, or
// the first line of a file. Never from the command line, where other users could read it.
#pragma once

#include <string>

namespace ZipScan {

// Prompts on the console (the terminal natively) and reads one line without showing it; false
// when there is no console or nothing was typed.
bool readConsolePassword(const std::wstring& prompt, std::string& password);

// The file's first line, its bytes as they are, without the line end; false when the file cannot
// be read.
bool readPasswordFile(const std::wstring& path, std::string& password);

} // namespace ZipScan
