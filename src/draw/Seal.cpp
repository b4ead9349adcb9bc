// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/Seal.h"

#include "pool/FileReader.h"
#include "pool/PrizeList.h"
#include "record/RecordFolder.h"
#include "record/RecordFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace draw {

namespace {

// Words of the note, spelled once for reading and writing alike.
constexpr std::string_view NoteMagic = "Tessaran seal";
// ParseNote compares this as text and takes no other value, so raising it makes Notes skip each
// note already written with the old one.
constexpr std::string_view NoteVersion = "1";
constexpr std::string_view SealKey = "seal";
constexpr std::string_view SealedKey = "sealed";
constexpr std::string_view DataFileKey = "data file";
constexpr std::string_view SizeKey = "size";
constexpr std::string_view ShaKey = "sha-256";
// The presence of this row is what tells ParseNote that the seal covers a prize list; the size and
// hash rows must then follow it.
constexpr std::string_view PrizeListKey = "prize list";
constexpr std::string_view PrizeListSizeKey = "prize list size";
constexpr std::string_view PrizeListShaKey = "prize list sha-256";
constexpr std::string_view NoteSuffix = ".seal";
constexpr std::string_view SecretSuffix = ".secret";

// Lets a unique_ptr own the OpenSSL context, so it is freed on each way out, including a throw
// from the TSha256 constructor body.
struct TDigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// SHA-256 taken piece by piece.
class TSha256 {
public:
    TSha256() : context_(EVP_MD_CTX_new())
    {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
            throw std::bad_alloc();
    }
    void Add(const void* data, std::size_t size) { EVP_DigestUpdate(context_.get(), data, size); }
    // Ends the hash: OpenSSL takes no more data on this context without a new initialisation, so
    // an object serves for one digest.
    std::array<unsigned char, 32> Finish()
    {
        std::array<unsigned char, 32> digest {};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
        return digest;
    }

private:
    std::unique_ptr<EVP_MD_CTX, TDigestFree> context_;
};

std::array<unsigned char, 32> Sha256(std::string_view bytes)
{
    TSha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Finish();
}

// The lines both texts share after their first.
std::string BoundLines(const TSealInputs& inputs)
{
    // These bytes are hashed as they stand, so the order of the lines, the single spaces and the
    // last newline all count: any change gives other seals and states for the same files and
    // secret. The word "none" cannot be mistaken for a hash, which has 64 hex digits.
    return "data-sha256 " + inputs.DataSha256 + "\nprizes-sha256 " + inputs.PrizesSha256.value_or("none")
        + "\ndraw-rule " + std::to_string(DrawRuleVersion) + "\nsecret " + inputs.SecretHex + "\n";
}

std::string AbsolutePath(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    // Normalising works on the text alone and follows no symbolic links: "/a/b/../list.csv"
    // becomes "/a/list.csv". If the current folder cannot be found, the name is kept as it was
    // given.
    return (error ? std::filesystem::path(fileName) : path.lexically_normal()).string();
}

pool::TMessage CannotWrite(const std::string& path, int error)
{
    return {pool::TMessageKind::SealCannotBeWritten, {path, std::strerror(error)}};
}

// A new file only the user can read, written whole and flushed; a part
// written is taken away again.
void WritePrivateFile(const std::string& path, std::string_view bytes)
{
    // O_EXCL makes the open fail when the name already exists, so an earlier secret or note is not
    // overwritten, and the unlink calls below only concern a file created here. Mode 0600 applies
    // from the moment of creation, leaving no time in which others could open it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw TSealError(CannotWrite(path, errno));
    pool::TFileDescriptor closer(fd);
    std::size_t done = 0;
    // A write may take fewer bytes than asked: if 20 of 32 go out, the next turn starts at offset
    // 20 with 12 left.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            const int error = written < 0 ? errno : ENOSPC;
            ::unlink(path.c_str());
            throw TSealError(CannotWrite(path, error));
        }
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        // Kept before unlink, which may set errno itself and so hide why the flush failed.
        const int error = errno;
        ::unlink(path.c_str());
        throw TSealError(CannotWrite(path, error));
    }
}

void AppendNoteRow(std::string& out, std::string_view key, std::string_view value)
{
    record::AppendQuoted(out, key);
    out += ',';
    record::AppendQuoted(out, value);
    out += '\n';
}

// ParseNote expects the rows in just this order, so the two must change together. The note's own
// path is not written; Notes fills it in from where the file was found.
std::string NoteText(const TSealNote& note)
{
    std::string out;
    AppendNoteRow(out, NoteMagic, NoteVersion);
    AppendNoteRow(out, SealKey, note.Seal);
    AppendNoteRow(out, SealedKey, note.Sealed);
    AppendNoteRow(out, DataFileKey, note.DataFile);
    AppendNoteRow(out, SizeKey, std::to_string(note.DataSize));
    AppendNoteRow(out, ShaKey, note.DataSha256);
    if (note.PrizeList) {
        AppendNoteRow(out, PrizeListKey, *note.PrizeList);
        AppendNoteRow(out, PrizeListSizeKey, std::to_string(note.PrizesSize));
        AppendNoteRow(out, PrizeListShaKey, note.PrizesSha256.value_or(""));
    }
    return out;
}

// A note as written by NoteText; none for anything else.
std::optional<TSealNote> ParseNote(std::string_view text)
{
    std::vector<record::TCsvRow> rows;
    if (!record::SplitCsvRows(text, rows))
        return std::nullopt;
    std::size_t next = 0;
    // Gives the value of the next row if it has two cells and the expected key, and only then
    // moves on. A missing or misplaced row leaves the position where it is. The pointers stay good
    // because the rows are not changed after the split.
    const auto value = [&](std::string_view key) -> const std::string* {
        if (next >= rows.size() || rows[next].Cells.size() != 2 || rows[next].Cells[0] != key)
            return nullptr;
        return &rows[next++].Cells[1];
    };
    const std::string* magic = value(NoteMagic);
    if (magic == nullptr || *magic != NoteVersion)
        return std::nullopt;
    TSealNote note;
    const std::string* seal = value(SealKey);
    // Each lookup runs only if the one before succeeded, so a non-null hash at the end proves that
    // all five rows were there and the pointers can be followed.
    const std::string* sealed = seal ? value(SealedKey) : nullptr;
    const std::string* dataFile = sealed ? value(DataFileKey) : nullptr;
    const std::string* size = dataFile ? value(SizeKey) : nullptr;
    const std::string* sha = size ? value(ShaKey) : nullptr;
    if (sha == nullptr || !record::IsLowerHex(*seal, 64) || !record::IsLowerHex(*sha, 64)
        || !record::ParseNumber(*size, note.DataSize))
        return std::nullopt;
    note.Seal = *seal;
    note.Sealed = *sealed;
    note.DataFile = *dataFile;
    note.DataSha256 = *sha;
    if (const std::string* prizes = value(PrizeListKey)) {
        const std::string* prizesSize = value(PrizeListSizeKey);
        const std::string* prizesSha = prizesSize ? value(PrizeListShaKey) : nullptr;
        if (prizesSha == nullptr || !record::IsLowerHex(*prizesSha, 64)
            || !record::ParseNumber(*prizesSize, note.PrizesSize))
            return std::nullopt;
        note.PrizeList = *prizes;
        note.PrizesSha256 = *prizesSha;
    }
    // Rows left over, such as a repeated key or an unknown one, make the whole note invalid.
    if (next != rows.size())
        return std::nullopt;
    return note;
}

std::optional<std::string> ReadSmallFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from hanging on a named pipe, and O_NOFOLLOW refuses a symbolic
    // link as the last part of the path.
    pool::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat info {};
    // The checks look at the opened descriptor, so they hold for the very file that is read. The
    // limit is 1048576 bytes; one byte more is refused before any memory is set aside for it.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 1 << 20)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd.Get(), text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // An end before the expected size means the file shrank after fstat; the partial text is
        // dropped.
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return text;
}

} // namespace

// The digits are text, not a number: "7" and "007" are both valid but lead to different states,
// since StateText takes them as they are.
bool ValidDigits(std::string_view digits)
{
    return !digits.empty() && digits.size() <= MaxDigits && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string HexOf(const unsigned char* bytes, std::size_t size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first, so 0xA7 becomes "a7", the order sha256sum prints.
        hex += Digits[bytes[i] >> 4];
        hex += Digits[bytes[i] & 0xF];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes)
{
    const auto digest = Sha256(bytes);
    return HexOf(digest.data(), digest.size());
}

std::string FileSha256Hex(const std::string& path)
{
    // Symbolic links are followed here, unlike for notes and secrets, so a data file may be
    // reached through one.
    pool::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw pool::TFileOpenError(path);
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    TSha256 hash;
    // Small enough to stay in the cache while it is hashed.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // A failed read throws instead of ending the loop, so the hash of only part of a file is
        // not returned. An empty file is no error and gives the hash of no bytes.
        if (got < 0)
            throw pool::TFileOpenError(path);
        if (got == 0)
            break;
        hash.Add(buffer.data(), static_cast<std::size_t>(got));
    }
    const auto digest = hash.Finish();
    return HexOf(digest.data(), digest.size());
}

std::string SealText(const TSealInputs& inputs)
{
    return "tessaran seal\n" + BoundLines(inputs);
}

std::string StateText(const TSealInputs& inputs, std::string_view digits)
{
    // The first line differs from that of SealText, so the published seal and the digest behind
    // the state come from different texts even though both hold the same secret.
    return "tessaran state\n" + BoundLines(inputs) + "digits " + std::string(digits) + "\n";
}

std::string SealHex(const TSealInputs& inputs)
{
    return Sha256Hex(SealText(inputs));
}

std::uint64_t SealedState(const TSealInputs& inputs, std::string_view digits)
{
    const auto digest = Sha256(StateText(inputs, digits));
    std::uint64_t state = 0;
    // Each turn moves the earlier bytes up by eight bits: 0x12 then 0x34 gives 0x1234. Eight bytes
    // fill the 64 bits exactly, so nothing is shifted out.
    for (std::size_t i = 0; i < 8; ++i)
        state = state << 8 | digest[i];
    return state;
}

std::string ShortSeal(std::string_view sealHex)
{
    std::string text;
    // Dashes go before positions 4, 8, 12 and 16, so a full seal gives 24 characters. A shorter
    // text is used as far as it goes, without a dash at its end.
    for (std::size_t i = 0; i < 20 && i < sealHex.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += '-';
        const char c = sealHex[i];
        text += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

// An empty folder name stands for no folder at all: Seal then throws, while Notes returns an empty
// list.
TSealStore::TSealStore(std::optional<std::string> folder)
    : folder_(folder ? std::move(*folder) : record::SealsFolder())
{
}

std::string TSealStore::SecretPath(const std::string& seal) const
{
    return folder_ + "/" + seal + std::string(SecretSuffix);
}

// Hashes the files first, then draws the secret, computes the seal from both, and only then
// writes, because the seal gives both files their names. Trouble with the data file or the prize
// list therefore shows before anything is created in the folder.
TSealNote TSealStore::Seal(const std::string& dataFile, std::time_t now) const
{
    TSealNote note;
    note.DataFile = AbsolutePath(dataFile);
    {
        struct stat info {};
        if (::stat(dataFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            throw pool::TFileOpenError(dataFile);
        note.DataSize = static_cast<std::uint64_t>(info.st_size);
    }
    note.DataSha256 = FileSha256Hex(dataFile);
    // A broken list is said now, not at the party.
    if (const std::optional<pool::TPrizeList> prizes = pool::TPrizeList::LoadBeside(dataFile)) {
        const std::string path = pool::TPrizeList::PathBeside(dataFile);
        note.PrizeList = AbsolutePath(path);
        note.PrizesSize = prizes->FileSize();
        note.PrizesSha256 = FileSha256Hex(path);
    }
    if (folder_.empty())
        throw TSealError({pool::TMessageKind::SealNoHomeFolder, {}});
    if (!record::MakePrivateFolders(folder_))
        throw TSealError(CannotWrite(folder_, errno));

    TSecret secret {};
    // RAND_bytes returns 1 only on success; any other result stops the sealing before a secret of
    // zeros could be used.
    if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1)
        throw TSealError({pool::TMessageKind::SealNoRandomness, {}});
    const TSealInputs inputs {note.DataSha256, note.PrizesSha256, HexOf(secret.data(), secret.size())};
    note.Seal = SealHex(inputs);
    note.Sealed = record::LocalIsoTime(now);
    note.Note = folder_ + "/" + note.Seal + std::string(NoteSuffix);
    // The secret first: a note is never without its secret.
    const std::string secretPath = SecretPath(note.Seal);
    WritePrivateFile(secretPath, std::string_view(reinterpret_cast<const char*>(secret.data()), secret.size()));
    try {
        // If the note cannot be written, the secret just written is removed and the same error
        // goes on to the caller.
        WritePrivateFile(note.Note, NoteText(note));
    } catch (...) {
        ::unlink(secretPath.c_str());
        throw;
    }
    // Flushing a file does not make its name in the folder durable, so the folder is flushed too
    // before the note is returned.
    pool::TFileDescriptor dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        throw TSealError(CannotWrite(folder_, errno));
    return note;
}

std::vector<TSealNote> TSealStore::Notes() const
{
    // Each note is paired with its file's modification time, which sets the order; the Sealed text
    // is not used for sorting.
    std::vector<std::pair<struct timespec, TSealNote>> found;
    DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
    if (dir == nullptr)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A file called just ".seal" is passed over, as no seal would be left once the suffix is
        // taken off.
        if (name.size() <= NoteSuffix.size() || !name.ends_with(NoteSuffix))
            continue;
        const std::string path = folder_ + "/" + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::optional<std::string> text = ReadSmallFile(path);
        std::optional<TSealNote> note = text ? ParseNote(*text) : std::nullopt;
        // A note is named after its seal; one renamed is no note.
        if (!note || name.substr(0, name.size() - NoteSuffix.size()) != note->Seal)
            continue;
        note->Note = path;
        found.emplace_back(info.st_mtim, std::move(*note));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.tv_sec != b.first.tv_sec)
            return a.first.tv_sec > b.first.tv_sec;
        if (a.first.tv_nsec != b.first.tv_nsec)
            return a.first.tv_nsec > b.first.tv_nsec;
        // Equal times fall back on the seal, so the order does not depend on how the folder
        // happens to list its entries.
        return a.second.Seal > b.second.Seal;
    });
    std::vector<TSealNote> notes;
    for (auto& item : found)
        notes.push_back(std::move(item.second));
    return notes;
}

// Each check is made on the open descriptor rather than the path, so a file swapped in under the
// same name after the open cannot pass for the one checked. Nothing is returned unless all 32
// bytes were read.
TSecret TSealStore::Secret(const TSealNote& note) const
{
    const std::string path = SecretPath(note.Seal);
    pool::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (fd.Get() < 0)
        throw TSealError({errno == ENOENT ? pool::TMessageKind::SealSecretMissing : pool::TMessageKind::SealSecretUnreadable, {path}});
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw TSealError({pool::TMessageKind::SealSecretUnreadable, {path}});
    // Anyone else who could read it could have worked out the draw beforehand.
    if ((info.st_mode & 077) != 0 || info.st_uid != ::getuid())
        throw TSealError({pool::TMessageKind::SealSecretOpenToOthers, {path}});
    if (info.st_size != static_cast<off_t>(SecretBytes))
        throw TSealError({pool::TMessageKind::SealSecretWrongLength, {path, std::to_string(info.st_size)}});
    TSecret secret {};
    std::size_t done = 0;
    while (done < secret.size()) {
        const ssize_t got = ::read(fd.Get(), secret.data() + done, secret.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw TSealError({pool::TMessageKind::SealSecretUnreadable, {path}});
        // The size was right at fstat, so an early end means the file was cut short since; the
        // message gives the number of bytes actually read.
        if (got == 0)
            throw TSealError({pool::TMessageKind::SealSecretWrongLength, {path, std::to_string(done)}});
        done += static_cast<std::size_t>(got);
    }
    return secret;
}

// Goes through the notes from newest to oldest and returns at the first full match. A changed file
// is only remembered on the way, so an older seal that matches still wins over a newer one that
// does not.
TFoundSeal FindSeal(const TSealStore& store, const TLoadedFiles& files)
{
    std::string changed; // empty: none
    std::optional<std::string> dataSha;
    std::optional<std::string> prizesSha;
    for (TSealNote& note : store.Notes()) {
        // Both sides must have a prize list or both must lack one; the list sizes are compared
        // only when there is one.
        const bool samePrizeFile = note.PrizeList.has_value() == files.PrizeList.has_value()
            && (!files.PrizeList || note.PrizesSize == files.PrizesSize);
        // The sizes first, so that only a likely seal costs a reading of the files.
        if (note.DataSize == files.DataSize && samePrizeFile) {
            try {
                // The hashes are kept across the loop, so each file is read through at most once
                // for a match, however many notes share its size.
                if (!dataSha)
                    dataSha = FileSha256Hex(files.DataFile);
                if (files.PrizeList && !prizesSha)
                    prizesSha = FileSha256Hex(*files.PrizeList);
            } catch (const pool::TError&) {
                // If a loaded file cannot be read, neither a match nor a change can be claimed, so
                // both parts of the answer stay empty.
                return {};
            }
            if (*dataSha == note.DataSha256 && (!files.PrizeList || *prizesSha == note.PrizesSha256))
                return TFoundSeal{std::move(note), std::nullopt};
        }
        // The newest seal made for this path says what changed.
        if (changed.empty() && note.DataFile == files.DataFile) {
            bool dataSame = note.DataSize == files.DataSize;
            if (dataSame) {
                try {
                    if (!dataSha)
                        dataSha = FileSha256Hex(files.DataFile);
                    dataSame = *dataSha == note.DataSha256;
                } catch (const pool::TError&) {
                    dataSame = false;
                }
            }
            // With the data unchanged, the difference must lie in the prize list, or the match
            // above would have returned. The note's list is named first; if the note had none, the
            // list that has since appeared is named.
            changed = dataSame ? note.PrizeList.value_or(files.PrizeList.value_or(files.DataFile)) : files.DataFile;
        }
    }
    if (changed.empty())
        return {};
    return TFoundSeal{std::nullopt, changed};
}

} // namespace draw
