// cli.cpp - the lzhpack command line: open the files in order, run one codec, exit.
//
// The BBS learns the outcome only from the exit status and the files, so each failure
// leaves the files in a known state:
//   - before the output is opened, nothing has been created; an output that names the
//     input file itself is refused there, since opening it would destroy the input;
//   - only a regular file is read, and no open waits (a FIFO is refused);
//   - encoding: once the output is opened it exists, and every failure leaves it empty,
//     a termination signal too (the run then ends of it);
//   - decoding: the text is expanded and checked in a temporary file first, so a
//     damaged file, a CRC mismatch, a full disk or a signal leaves the output as it
//     was; only then is the output locked and the text appended in one go, and a
//     failure of that append is taken back (platform/locked_append.h).
// Both flush a finished output to the disk before they report success.
#include "lzhpack/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoder_choice.h"
#include "lzhpack/file_stream.h"
#include "lzhpack/thread_count.h"
#include "platform/dos_file.h"
#include "platform/failure_note.h"
#include "platform/locked_append.h"
#include "platform/termination.h"

namespace lzhpack {

namespace {

constexpr std::size_t ENCODE_ARG_COUNT = 5;   // with the CRC flag
constexpr std::size_t DECODE_ARG_COUNT = 4;   // with the CRC flag

// The CRC flag counts only as the last of exactly `count` arguments.
bool crc_flag(std::span<const std::string_view> args, std::size_t count) {
  return args.size() == count && args[count - 1].starts_with('1');
}

// Notes why the run fails (shown under -v) and gives the failure status.
int failed(std::string_view what, int error = 0) {
  platform::note_failure(what, error);
  return EXIT_FAILED;
}

// What the codec's failure means for the files of this run.
std::string status_reason(lzh::Status status, std::string_view input, std::string_view output) {
  switch (status) {
    case lzh::Status::write_failed:
      return "the output " + platform::quoted(output) + " cannot be written";
    case lzh::Status::damaged:
      return "the compressed file " + platform::quoted(input) +
             " is damaged: it ends before its CRC word, length field or code is complete";
    case lzh::Status::crc_mismatch:
      return "the compressed file " + platform::quoted(input) +
             " is damaged: its CRC word does not match the expanded text";
    case lzh::Status::too_large:
      return "the text of " + platform::quoted(input) +
             " is 4 GiB or longer: the length field cannot hold it";
    case lzh::Status::no_memory:
      return "no memory for the coder";
    case lzh::Status::short_text:
      return "the text file " + platform::quoted(input) + " was cut short while it was read";
    default:
      return "the coder failed";
  }
}

// The value of an environment variable, empty when it is not set.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Leaves the encoder's output empty, as a refused run leaves it.
void empty_output(const platform::HostPath& path) {
  platform::open_host_file(path, "w");   // opened for writing, and closed at once
}

// Compresses the text after the skipped lines into `output`; false on every failure.
bool encode_text(std::span<const std::string_view> args, FileSource& input, lzh::Session& session,
                 lzh::Encoder encoder, unsigned thread_setting, FileSink& output) {
  const std::optional<unsigned> skip_count =
      args.size() > 3 ? read_skip_count(args[3]) : std::nullopt;
  if (!skip_count) {
    failed(args.size() > 3 ? "the skip count " + platform::quoted(args[3]) +
                                 " is not a number of lines from 1 to 32767"
                           : "no skip count: give the number of leading lines to leave out");
    return false;
  }
  // From here on nothing past this length is read, the skip included.
  const std::optional<std::uint64_t> length = input.length();
  if (!length) {
    failed("the length of the text file " + platform::quoted(args[1]) + " cannot be told", errno);
    return false;
  }
  // Fewer line ends than the count: refused like a count of 0.
  const std::optional<std::uint64_t> skip_offset = input.skip_lines(*skip_count);
  if (!skip_offset || *skip_offset > *length) {
    failed("the text file " + platform::quoted(args[1]) + " has fewer than " +
           std::to_string(*skip_count) + " lines to skip");
    return false;
  }

  // The text runs from skip_offset to the end; the codec refuses one of 2^32 bytes or
  // more before it writes anything.
  const std::uint64_t text_size = *length - *skip_offset;
  const lzh::Status status = lzh::encode_stream(
      session, input, text_size, output, crc_flag(args, ENCODE_ARG_COUNT),
      {.encoder = encoder, .threads = encode_threads(thread_setting, text_size)});
  // A text cut short while it was read (short_text) would leave the length field
  // promising bytes the code lacks.
  if (status != lzh::Status::ok)
    failed(status_reason(status, args[1], args[2]), status == lzh::Status::write_failed ? errno : 0);
  return status == lzh::Status::ok;
}

// The host path of the output `name`, which must be another file than the one `input`
// reads (`input_role` says which that is); nullopt, with the reason noted, otherwise.
std::optional<platform::HostPath> output_apart_from(FileSource& input, std::string_view name,
                                                    std::string_view input_role) {
  if (platform::same_file(input.stream(), platform::DosPath(name))) {
    failed("the output " + platform::quoted(name) + " is the " + std::string(input_role) +
           " itself");
    return std::nullopt;
  }
  std::optional<platform::HostPath> path = platform::file_path(platform::DosPath(name));
  if (!path) failed("the output " + platform::quoted(name) + " cannot be looked up", errno);
  return path;
}

int encode(std::span<const std::string_view> args, FileSource& input, lzh::Session& session,
           lzh::Encoder encoder, unsigned thread_setting) {
  // "wb" would empty the message before it is read.
  const std::optional<platform::HostPath> output_path =
      output_apart_from(input, args[2], "input file");
  if (!output_path) return EXIT_FAILED;

  // From the opening of the output to the end of the run, a termination signal only
  // stops the work (the streams refuse to go on); the output is emptied, and the run
  // ends of the signal when this hold does, after the output is closed.
  platform::TerminationHold hold;
  bool created = false;
  // The compressed file lets nobody read more than the text did.
  FileSink output(platform::open_host_file(*output_path, "w", platform::read_write_bits(input.stream()),
                                           created));
  if (!output.is_open())
    return failed("the output " + platform::quoted(args[2]) + " cannot be opened", errno);
  bool done = encode_text(args, input, session, encoder, thread_setting, output) &&
              !platform::termination_requested();
  if (done && !(output.sync() && (!created || platform::flush_directory_of_host(*output_path)))) {
    failed("the output " + platform::quoted(args[2]) + " cannot be forced to the disk", errno);
    done = false;
  }
  if (!done) {
    output.discard();
    return EXIT_FAILED;
  }
  if (!output.close()) {
    const int error = errno;
    empty_output(*output_path);
    return failed("the output " + platform::quoted(args[2]) + " cannot be closed", error);
  }
  return EXIT_DONE;
}

// Appends the expanded text, from the start of `text`, to the locked output; false when
// a read or the append fails.
bool append_text(std::FILE* text, platform::LockedAppend& output) {
  if (std::fseek(text, 0, SEEK_SET) != 0) return false;
  std::vector<char> piece(BLOCK_SIZE);
  while (std::size_t n = std::fread(piece.data(), 1, piece.size(), text))
    if (!output.append({piece.data(), n})) return false;
  return std::ferror(text) == 0;
}

int decode(std::span<const std::string_view> args, FileSource& input, lzh::Session& session) {
  const bool crc_mode = crc_flag(args, DECODE_ARG_COUNT);
  // Appending to the file being read would lose it.
  const std::optional<platform::HostPath> output_path =
      output_apart_from(input, args[2], "compressed file");
  if (!output_path) return EXIT_FAILED;

  // The whole text is expanded and checked before the output is touched: a damaged file,
  // a CRC mismatch or a full disk leaves it as it was, with nothing to take back.
  FileSink text(platform::create_unnamed_temporary(*output_path));
  if (!text.is_open())
    return failed("no temporary file for the expanded text can be made beside " +
                      platform::quoted(args[2]) + " or in the temporary directory",
                  errno);
  const lzh::Status status = lzh::decode_stream(session, input, text, crc_mode);
  if (status == lzh::Status::write_failed || (status == lzh::Status::ok && !text.flush()))
    return failed("the expanded text cannot be written to its temporary file; " +
                      platform::quoted(args[2]) + " is as it was",
                  errno);
  if (status != lzh::Status::ok)
    return failed(status_reason(status, args[1], args[2]) + "; " + platform::quoted(args[2]) +
                  " is as it was");

  // Locked from before its end is looked at until the text is in and on the disk (or
  // taken back), so no other run appends in between and the take-back removes nothing of
  // theirs. A new output lets nobody read more than the compressed file did.
  platform::LockedAppend output;
  if (!output.open(platform::DosPath(args[2]), platform::read_write_bits(input.stream())))
    return failed("the output " + platform::quoted(args[2]) + " cannot be opened", errno);
  if (!append_text(text.stream(), output) || !output.finish()) {
    const int error = errno;
    output.take_back();
    return failed("the expanded text cannot be appended to " + platform::quoted(args[2]) +
                      "; it is taken back",
                  error);
  }
  output.release();
  return EXIT_DONE;
}

}  // namespace

std::optional<unsigned> read_skip_count(std::string_view arg) {
  std::size_t i = 0;
  while (i < arg.size() && (arg[i] == ' ' || arg[i] == '\t')) ++i;
  bool negative = false;
  if (i < arg.size() && (arg[i] == '+' || arg[i] == '-')) negative = arg[i++] == '-';
  unsigned value = 0;
  for (; i < arg.size() && arg[i] >= '0' && arg[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(arg[i] - '0');
    if (value > MAX_SKIP_COUNT) return std::nullopt;   // stops before it could overflow
  }
  if (negative || value == 0) return std::nullopt;
  return value;
}

int run(std::span<const std::string_view> args, SessionMaker make_session) {
  if (args.size() < 3)
    return failed("too few arguments: lzhpack E TEXT_FILE COMPRESSED_FILE SKIP_COUNT, or "
                  "lzhpack D COMPRESSED_FILE OUTPUT_FILE");
  const std::string_view mode = args[0];
  if (mode.size() != 1 || std::string_view("DEde").find(mode[0]) == std::string_view::npos)
    return failed("the mode " + platform::quoted(mode) + " is not one of D, E, d, e");
  const bool encoding = mode[0] == 'E' || mode[0] == 'e';
  // A wrong encoder name or thread count is refused before any file is opened.
  const std::optional<lzh::Encoder> encoder =
      encoding ? encoder_named(std::getenv("LZHPACK_ENCODER")) : lzh::Encoder::exact;
  if (!encoder)
    return failed("LZHPACK_ENCODER=" + environment("LZHPACK_ENCODER") +
                  " is neither exact nor small");
  const std::optional<unsigned> thread_setting =
      encoding ? read_thread_setting(std::getenv("LZHPACK_THREADS")) : 0;
  if (!thread_setting)
    return failed("LZHPACK_THREADS=" + environment("LZHPACK_THREADS") +
                  " is not a number of threads from 1 to 64");

  bool absent = false;
  FileSource input(platform::open_file(platform::DosPath(args[1]), "r", absent));
  if (!input.is_open())
    return failed((encoding ? "the text file " : "the compressed file ") +
                      platform::quoted(args[1]) +
                      (absent ? " does not exist or is not a regular file" : " cannot be opened"),
                  absent ? 0 : errno);
  // Both modes obtain the storage, before the output is opened.
  lzh::SessionPtr session = make_session();
  if (!session) return failed("no memory for the coder");

  return encoding ? encode(args, input, *session, *encoder, *thread_setting)
                  : decode(args, input, *session);
}

int run(std::span<const std::string_view> args) { return run(args, lzh::new_session); }

}  // namespace lzhpack
