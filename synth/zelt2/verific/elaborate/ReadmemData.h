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

struct ENGINE_MODULE;
struct READMEM_FACT;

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
// The bits a word's value needs, as the engine counts them.
unsigned ReadmemWordBits(const std::string& word, bool hex);
// Reports, at the call that reads the file and naming the file and the
// word's line, each word that is no number of the file's base: a character
// no digit of it (which the engine passes over without a word), an address
// that is no hexadecimal number. False when there is one.
bool CheckReadmemWords(const std::vector<READMEM_WORD>& words, bool hex, linefile_type call, const std::string& path);
// The words one per line: what the engine is handed of a data file.
std::string ReadmemText(const std::vector<READMEM_WORD>& words);

// Where a $readmem puts a data file's words, as the engine does it: from
// start on towards finish (down where finish is below start), each
// "@address" moving on from there, until an address past finish or past the
// memory's addresses low..high.
struct READMEM_SPAN {
  long long start, finish, low, high;
};
// Reads and parses a data file as the engine would: (address, bits least
// significant first) per word. False (reported at linefile, naming the
// file and its line) where the engine would stop.
bool ReadReadmemFile(const std::string& name, linefile_type linefile, bool hex, unsigned width,
                     const READMEM_SPAN& span, std::vector<std::pair<long long, std::string>>& words);

// A module's parameter values as the engine computed with them: its
// netlist's bits, signed where its plugin names them so, and strings. A
// parameter the netlist holds no value for (a real) is left out.
PARAMETER_VALUES EngineParameterValues(const ENGINE_MODULE& body);
// A $readmem's end address with an instance's values, as the engine takes
// it (its low 32 bits as an integer). False, with what stopped it in
// `fault`, when it is no integer.
bool ReadmemFinish(const READMEM_FACT& fact, const PARAMETER_VALUES& parameters, long long& finish,
                   std::string& fault);
// Runs a memory's initial loop with an instance's values: (address, bits
// least significant first) per word it writes within the memory's
// addresses low..high, in order. False, with what stopped it in `fault`,
// when a value is no constant or the loop runs on past any memory's size.
bool RunInitLoop(const READMEM_FACT& fact, const PARAMETER_VALUES& parameters, unsigned width, long long low,
                 long long high, std::vector<std::pair<long long, std::string>>& words, std::string& fault);

}  // namespace Verific
