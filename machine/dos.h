// DOS services (INT 21h) as the intro uses them, and the console.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "machine/interrupts.h"

namespace machine {

// DOS error numbers returned by the file services.
enum DosError : int {
  DosOk = 0,
  DosFileNotFound = 2,
  DosPathNotFound = 3,
  DosTooManyOpenFiles = 4,
  DosAccessDenied = 5,
  DosInvalidHandle = 6,
};

// Functions 35h and 25h.
InterruptHandler DosGetVector(uint8_t n);
void DosSetVector(uint8_t n, InterruptHandler handler);

// Function 0Ch: empties the type-ahead buffer, then runs function `then`;
// with 06h (direct console input, DL = FFh) that is a read that returns at
// once with the key, if one is waiting.
std::optional<uint16_t> DosFlushKeyboard(uint8_t then);

// The current directory, in which files are opened.
void SetDosDirectory(const std::filesystem::path& dir);
const std::filesystem::path& DosDirectory();

// The file of dir whose plain name matches as DOS matches names: exact
// case first, then without regard to case.
std::optional<std::filesystem::path> DosFindFile(const std::filesystem::path& dir, std::string_view name);

// Open for reading (function 3Dh, AL = 0). A name is looked up in the current
// directory without regard to case; names that reach outside it are refused.
int DosOpen(std::string_view name, uint16_t& handle);
int DosSeek(uint16_t handle, uint32_t position);  // function 42h, from the start
int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& done);  // function 3Fh
int DosClose(uint16_t handle);                    // function 3Eh
int OpenFileCount();

// Console output, through the host (standard output unless it says otherwise).
// False when the write failed.
bool ConsoleWrite(std::string_view text);
// Where the console text goes by default; false when the write failed.
bool WriteStandardOutput(std::string_view text);

void ResetDos();

}  // namespace machine
