// $readmemh / $readmemb data files as the kit handles them: found beside the
// working directory or the source file, read through the kit's file hooks
// (the engine never reads user files), entered in the process-wide set of
// data files, and, where the kit fills a memory itself, parsed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/util/LineFile.h"

namespace Verific {

struct INIT_LOOP;

// The absolute normalised path of a data file named in the source at
// linefile: relative names are looked for from the working directory, then
// from the source file's directory.
std::string ResolveDataFile(const std::string& name, linefile_type linefile);
// Reads the whole file through the kit's file hooks and enters it in the
// set of data files; false (reported) when it cannot be read.
bool ReadKitDataFile(const std::string& path, linefile_type linefile, std::string& content);
// A word of a data file ("@address" included) and the line it stands on.
struct READMEM_WORD {
  std::string text;
  unsigned line;
};
std::vector<READMEM_WORD> ReadmemWords(const std::string& text);
// The bits a word's value needs (x and z digits count whole).
unsigned ReadmemWordBits(const std::string& word, bool hex);
// Reports, at the call that reads the file and naming the file and the
// word's line, each word that is no number of the file's base (a character
// no digit of it, an address that is no hexadecimal number) and, given the
// memory's width (0: not known here), each word wider than it. False when
// a word is no number.
bool CheckReadmemWords(const std::vector<READMEM_WORD>& words, bool hex, unsigned width, linefile_type call,
                       const std::string& path);
// The words one per line, as the engine reads them: a comment inside a
// word ends it for the kit, not for the engine.
std::string ReadmemText(const std::vector<READMEM_WORD>& words);
// Reads and parses a data file: (address, bits least significant first) per
// word, addresses counted from start unless the file gives them (@address).
bool ReadReadmemFile(const std::string& name, linefile_type linefile, bool hex, unsigned width, long long start,
                     std::vector<std::pair<long long, std::string>>& words);

// Runs a memory's initial loop with an instance's parameter values: (address,
// bits least significant first) per word it writes, in order. False, with
// what stopped it in `fault`, when a value is no constant or the loop runs
// past max_iterations.
bool RunInitLoop(const INIT_LOOP& loop, const PARAMETER_VALUES& parameters, unsigned width,
                 unsigned long long max_iterations, std::vector<std::pair<long long, std::string>>& words,
                 std::string& fault);

}  // namespace Verific
