// The kit's stream classes. The kit reads every source and data file through a
// verific_stream. verific_ifstream and verific_ostream are declared here and
// implemented by the program the kit is linked into, which owns file access.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace Verific {

class verific_stream {
 public:
  virtual ~verific_stream() = default;
  // Reads up to n bytes; answers false when nothing could be read because the
  // stream is bad or missing (a short read at end of file answers true).
  virtual bool read(char* buffer, long long n) = 0;
  virtual long long gcount() const = 0;
  virtual bool eof() const = 0;
  virtual bool fail() const = 0;
  virtual bool bad() const = 0;
  virtual void open(const char* path) = 0;
  virtual bool is_open() const = 0;
  virtual void close() = 0;
  virtual void clear() = 0;
  // whence: 0 from the beginning, 1 from the current position, 2 from the end.
  virtual void seek(long long offset, int whence) = 0;
  virtual bool getline(std::string& line) = 0;
  virtual verific_stream& write(const char* text) = 0;
  virtual int reserved() const { return 0; }
  // The bytes left to read, or -1 when the stream cannot tell.
  virtual long long remaining() const { return -1; }
  // Whether remaining() would have to read to tell: a reader that takes
  // everything anyway had better read straight into its own memory.
  virtual bool size_needs_read() const { return false; }
  // Copies the rest of the stream to out as text.
  virtual bool copy_to(std::ostream& out) = 0;
};

// Reads a file when no stream factory is installed.
class verific_ifstream : public verific_stream {
 public:
  explicit verific_ifstream(const char* path);
  ~verific_ifstream() override;
  bool read(char* buffer, long long n) override;
  long long gcount() const override;
  bool eof() const override;
  bool fail() const override;
  bool bad() const override;
  void open(const char* path) override;
  bool is_open() const override;
  void close() override;
  void clear() override;
  void seek(long long offset, int whence) override;
  bool getline(std::string& line) override;
  verific_stream& write(const char* text) override;
  bool copy_to(std::ostream& out) override;

 private:
  std::istream* m_stream;  // owned; null when opening failed
};

// Writes the kit's output texts to a target stream, which it owns and deletes.
class verific_ostream : public verific_stream {
 public:
  explicit verific_ostream(std::ostream* target);
  ~verific_ostream() override;
  bool read(char* buffer, long long n) override;
  long long gcount() const override;
  bool eof() const override;
  bool fail() const override;
  bool bad() const override;
  void open(const char* path) override;
  bool is_open() const override;
  void close() override;
  void clear() override;
  void seek(long long offset, int whence) override;
  bool getline(std::string& line) override;
  verific_stream& write(const char* text) override;
  bool copy_to(std::ostream& out) override;

 private:
  std::ostream* m_target;  // owned
};

// Reads a text the caller keeps alive; a null text is a stream whose file
// could not be opened. Serves texts that live in memory rather than on disk.
class verific_string_stream : public verific_stream {
 public:
  explicit verific_string_stream(const std::string* text) : m_text(text) {}
  bool read(char* buffer, long long n) override;
  long long gcount() const override { return m_count; }
  bool eof() const override { return !m_text || m_at >= m_text->size(); }
  long long remaining() const override { return m_text ? (long long)(m_text->size() - m_at) : -1; }
  bool fail() const override { return !m_text; }
  bool bad() const override { return !m_text; }
  void open(const char*) override {}
  bool is_open() const override { return m_text != nullptr; }
  void close() override {}
  void clear() override {}
  void seek(long long, int) override {}
  bool getline(std::string&) override { return false; }
  verific_stream& write(const char*) override { return *this; }
  bool copy_to(std::ostream& out) override;

 private:
  const std::string* m_text;
  size_t m_at = 0;
  long long m_count = 0;
};

// A file opener the readers and the sorter use in place of opening files.
using verific_stream_factory = verific_stream* (*)(const char* path);

// Opens path through the factory when there is one, else as a verific_ifstream
// when the path is a regular file; null when the file cannot be read at all.
// The caller owns the stream.
verific_stream* OpenKitStream(verific_stream_factory factory, const char* path);

// A source text as read: its bytes and a NUL after them (scanners may look one
// byte past the end). Shared by whoever still reads it.
class KitText {
 public:
  // Room for size bytes, left unset for the reader to fill.
  explicit KitText(size_t size);
  ~KitText();
  KitText(const KitText&) = delete;
  KitText& operator=(const KitText&) = delete;

  const char* data() const { return m_bytes; }
  char* data() { return m_bytes; }
  size_t size() const { return m_size; }
  std::string_view view() const { return {m_bytes, m_size}; }
  // Keeps the first size bytes (no more than there are).
  void Truncate(size_t size);
  // Gives back the room past the bytes kept, in place; only while no one
  // points into the text yet (a small text may move).
  void ShrinkToFit();
  // A big text's only reader is done with the bytes before offset: the whole
  // pages among them go back to the system (they read as zeros after), so a
  // big file is not held whole beside what is made of it.
  void Release(size_t offset) const;

 private:
  char* m_bytes;
  size_t m_size;
  size_t m_capacity;         // bytes mapped, when m_mapped
  bool m_mapped;             // pages of its own, which Release can give back
  mutable size_t m_released = 0;  // bytes given back from the start
};
using KitTextPtr = std::shared_ptr<const KitText>;

// Reads the whole stream: in one read of its exact size when it tells its
// size, else a first block straight into the text, and any more in blocks
// joined once; null when the stream fails or is bad.
KitTextPtr ReadKitStream(verific_stream* stream);

// Old Mac files end their lines with a lone carriage return: each becomes a
// line feed, so the readers count lines and end comments there. A carriage
// return before a line feed stays.
void EndLinesAtLoneCarriageReturns(char* text, size_t size);

// Opens path as OpenKitStream does and reads all of it, lone carriage returns
// made line ends; null when it cannot be opened or read. A text read ahead
// for the same factory and path is handed out instead, when it is the next
// one read ahead.
KitTextPtr ReadKitFile(verific_stream_factory factory, const char* path);

// Reads a file now for a ReadKitFile to come. A reader that knows which files
// come next reads a run of them back to back: the system's work of opening
// and reading and the reading code then run together, not between the parses
// of one small file after another. Texts go out in the order they were read
// ahead.
void ReadAhead(verific_stream_factory factory, const char* path);
// Bytes of the texts read ahead and not taken yet.
size_t ReadAheadBytes();
// Forgets the texts read ahead that were not taken.
void DropReadAhead();

}  // namespace Verific
