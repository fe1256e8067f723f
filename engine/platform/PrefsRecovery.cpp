/*
 * Salvages text-keyed rows from the raw bytes of an SQLite file without calling SQLite. PageMap
 * cuts the file into pages and lays the log's committed pages over them, CellReader turns a page's
 * cells into payloads, and decodeRecord splits a payload into columns. fromBytes runs these over
 * the pages in number order and keeps the rows that fit. Damage is answered with an empty result
 * at the step that meets it, so the walk goes on with the next cell or page. Pages are pointers
 * into the caller's bytes, which must outlive the PageMap.
 */
#include "engine/platform/PrefsRecovery.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// The layout read here is SQLite's documented file format (database header, b-tree pages, cells,
// overflow chains, records) and its write-ahead log format (header, frames, cumulative checksums).

namespace engine {
namespace {

using Byte = unsigned char;

constexpr size_t HeaderSize = 100;
constexpr size_t WalHeaderSize = 32;
constexpr size_t WalFrameHeaderSize = 24;
constexpr uint32_t DefaultPageSize = 4096;
constexpr uint64_t MaxPayload = 64u << 20; // no store row is near this; bounds the work on garbage

enum PageType : Byte { IndexInterior = 2, TableInterior = 5, IndexLeaf = 10, TableLeaf = 13 };

uint32_t be16(const Byte* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t be32(const Byte* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t le32(const Byte* p) { return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }

const Byte* bytes(std::string_view text) { return reinterpret_cast<const Byte*>(text.data()); }

// A varint of 1..9 bytes at p (end bounds it); nullopt when it runs past the end.
std::optional<uint64_t> varint(const Byte*& p, const Byte* end) {
    // The first eight bytes give seven bits each, high bits first, and a set top bit means another
    // byte follows; a ninth gives all eight, making 64. The bytes 0x81 0x00 are 1 << 7, or 128.
    // The reference p is left just past the number.
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return std::nullopt;
        const Byte b = *p++;
        if (i == 8) return value << 8 | b;
        value = value << 7 | (b & 0x7f);
        if (!(b & 0x80)) return value;
    }
    return value;
}

// Only a power of two shares no bit with the number below it: 4096 & 4095 is 0.
bool validPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

uint32_t headerPageSize(const Byte* header) {
    // The field has two bytes and 65536 does not fit in them, so the format stores it as 1.
    const uint32_t raw = be16(header + 16);
    return raw == 1 ? 65536 : raw;
}

// The database as pages: the file's, replaced by the log's committed frames.
class PageMap {
public:
    PageMap(std::string_view file, std::string_view wal) {
        const Byte* header = file.size() >= HeaderSize ? bytes(file) : nullptr;
        pageSize_ = header && validPageSize(headerPageSize(header)) ? headerPageSize(header) : 0;
        const uint32_t walSize = walPageSize(wal);
        // The page size comes from the file header, else from the log, else from the default, so a
        // file with a ruined header can still be cut into pages.
        if (pageSize_ == 0) pageSize_ = walSize ? walSize : DefaultPageSize;
        const uint32_t reserved = header ? header[20] : 0;
        // Reserved bytes at the end of a page hold no cells. SQLite needs at least 480 usable
        // bytes, so a reserve that leaves fewer is ignored: 32 is accepted on a 512-byte page, 33
        // is not.
        usable_ = pageSize_ - (pageSize_ - reserved >= 480 ? reserved : 0);
        // Page numbers start at 1 and a partial page at the end is dropped: 10000 bytes at 4096 a
        // page give pages 1 and 2.
        for (size_t offset = 0; offset + pageSize_ <= file.size(); offset += pageSize_)
            pages_[static_cast<uint32_t>(offset / pageSize_ + 1)] = bytes(file) + offset;
        // A log with another page size cannot replace pages cut at this one, so it is left out.
        if (walSize == pageSize_) applyWal(wal);
        if (header) readFreeList(header);
    }

    uint32_t usable() const { return usable_; }
    const Byte* page(uint32_t number) const {
        const auto it = pages_.find(number);
        return it == pages_.end() ? nullptr : it->second;
    }
    bool isFree(uint32_t number) const { return free_.count(number) != 0; }
    std::vector<uint32_t> numbers() const {
        std::vector<uint32_t> out;
        out.reserve(pages_.size());
        for (const auto& entry : pages_) out.push_back(entry.first);
        // The map has no fixed order; sorting decides which copy of a duplicate key is met first,
        // and fromBytes keeps that one.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    static uint32_t walPageSize(std::string_view wal) {
        if (wal.size() < WalHeaderSize) return 0;
        const uint32_t magic = be32(bytes(wal));
        const uint32_t size = be32(bytes(wal) + 8);
        // The two accepted values differ only in the last bit, which applyWal reads as the byte
        // order of the checksums.
        return (magic == 0x377f0682 || magic == 0x377f0683) && validPageSize(size) ? size : 0;
    }

    // Frames count only up to the last commit whose checksums chain unbroken from the log header.
    void applyWal(std::string_view wal) {
        const Byte* w = bytes(wal);
        const bool bigEndian = be32(w) & 1;
        // The sums carry on from the header through each frame, so one bad frame makes those after
        // it unusable. Unsigned wraparound is part of the checksum.
        uint32_t s0 = 0, s1 = 0;
        auto checksum = [&](const Byte* p, size_t n) {
            for (size_t i = 0; i + 8 <= n; i += 8) {
                s0 += (bigEndian ? be32(p + i) : le32(p + i)) + s1;
                s1 += (bigEndian ? be32(p + i + 4) : le32(p + i + 4)) + s0;
            }
        };
        checksum(w, 24);
        // The header's sum covers its first 24 bytes and is stored in the next 8. If it fails, no
        // frame can be checked and the file's own pages stay.
        if (s0 != be32(w + 24) || s1 != be32(w + 28)) return;
        std::vector<std::pair<uint32_t, const Byte*>> uncommitted;
        const size_t frameSize = WalFrameHeaderSize + pageSize_;
        for (size_t offset = WalHeaderSize; offset + frameSize <= wal.size(); offset += frameSize) {
            const Byte* frame = w + offset;
            // Each frame repeats the header's two salt values. Others mark a frame left from an
            // earlier use of the log, where the valid part ends.
            if (be32(frame + 8) != be32(w + 16) || be32(frame + 12) != be32(w + 20)) break;
            // Only the first 8 bytes of the frame header and the page itself enter the sum; the
            // salts and the stored sum do not.
            checksum(frame, 8);
            checksum(frame + WalFrameHeaderSize, pageSize_);
            if (s0 != be32(frame + 16) || s1 != be32(frame + 20)) break;
            const uint32_t number = be32(frame);
            if (number == 0) break;
            uncommitted.emplace_back(number, frame + WalFrameHeaderSize);
            const uint32_t pagesAfterCommit = be32(frame + 4);
            // Zero here means the transaction goes on, so its pages wait in uncommitted. If no
            // commit follows, they are never applied.
            if (pagesAfterCommit == 0) continue;
            // Frames are applied in log order, so the last version of a page written several times
            // wins.
            for (const auto& [n, data] : uncommitted) pages_[n] = data;
            uncommitted.clear();
            // The commit frame gives the database size in pages. Pages beyond it were cut off and
            // could hold stale rows.
            std::erase_if(pages_, [&](const auto& entry) { return entry.first > pagesAfterCommit; });
        }
    }

    // Trunk pages list leaf pages; both hold nothing live. A broken list is followed only so far.
    void readFreeList(const Byte* header) {
        uint32_t trunk = be32(header + 32);
        // The set also guards the loop: a trunk that was already entered fails the insert, so a
        // circular list ends.
        while (trunk != 0 && free_.insert(trunk).second) {
            const Byte* p = page(trunk);
            if (!p) return;
            const uint32_t leaves = be32(p + 4);
            // A trunk page has usable / 4 slots of four bytes, two of them taken by the next trunk
            // and the count. With 4096 usable bytes the limit is 1022 leaves, which keeps the
            // reads below inside the page.
            if (leaves > usable_ / 4 - 2) return;
            for (uint32_t i = 0; i < leaves; ++i) free_.insert(be32(p + 8 + 4 * i));
            trunk = be32(p);
        }
    }

    uint32_t pageSize_ = DefaultPageSize;
    uint32_t usable_ = DefaultPageSize;
    std::unordered_map<uint32_t, const Byte*> pages_;
    std::set<uint32_t> free_;
};

// One column of a record: its serial type and its bytes.
struct Column {
    uint64_t type = 0;
    std::string_view body;
};

// The columns of a record; nullopt unless the header and the bodies fill the payload exactly.
std::optional<std::vector<Column>> decodeRecord(std::string_view payload) {
    const Byte* p = bytes(payload);
    const Byte* end = p + payload.size();
    const auto headerSize = varint(p, end);
    // The header size counts its own bytes, so it is at least 1; the check also keeps headerEnd
    // inside the payload.
    if (!headerSize || *headerSize > payload.size() || *headerSize < 1) return std::nullopt;
    const Byte* headerEnd = bytes(payload) + *headerSize;
    std::vector<Column> columns;
    size_t body = *headerSize;
    while (p < headerEnd) {
        const auto type = varint(p, headerEnd);
        if (!type || *type == 10 || *type == 11) return std::nullopt;
        static constexpr size_t IntSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        // From 12 up, even types are blobs and odd ones text, with the length coded in the number:
        // type 17 is text of (17 - 12 - 1) / 2 = 2 bytes.
        const uint64_t size = *type < 10 ? IntSizes[*type] : (*type - 12 - (*type & 1)) / 2;
        // Comparing with what is left, rather than adding to body, cannot overflow on a huge size.
        if (size > payload.size() - body) return std::nullopt;
        columns.push_back({*type, payload.substr(body, static_cast<size_t>(size))});
        body += static_cast<size_t>(size);
    }
    if (p != headerEnd || body != payload.size()) return std::nullopt;
    return columns;
}

std::optional<int64_t> integerOf(const Column& c) {
    // Types 8 and 9 stand for 0 and 1 and have no bytes, so body[0] must not be read for them.
    if (c.type == 8) return 0;
    if (c.type == 9) return 1;
    if (c.type < 1 || c.type > 6) return std::nullopt;
    int64_t value = static_cast<signed char>(c.body[0]); // sign comes from the first byte
    // The bytes FF FE start as -1 and end as -2. The shift is done unsigned because shifting a
    // negative value left was undefined before C++20.
    for (size_t i = 1; i < c.body.size(); ++i)
        value = static_cast<int64_t>(static_cast<uint64_t>(value) << 8 | static_cast<Byte>(c.body[i]));
    return value;
}

bool isText(const Column& c) { return c.type >= 13 && (c.type & 1); }

// Reads cells of b-tree pages, following overflow chains.
class CellReader {
public:
    explicit CellReader(const PageMap& pages) : pages_(pages), usable_(pages.usable()) {}

    // Payloads of every cell on the page, or none when its header does not hold together.
    std::vector<std::string> payloads(uint32_t number, const Byte* page) const {
        // Page 1 starts with the database header, so its page header comes 100 bytes later; cell
        // offsets still count from the start of the page.
        const size_t start = number == 1 ? HeaderSize : 0;
        const Byte type = page[start];
        const bool leaf = type == IndexLeaf || type == TableLeaf;
        // An interior page header has four more bytes, the number of its rightmost child.
        const size_t pointers = start + (leaf ? 8 : 12);
        const uint32_t cells = be16(page + start + 3);
        if (pointers + 2 * size_t{cells} > usable_) return {};
        std::vector<std::string> out;
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t offset = be16(page + pointers + 2 * i);
            // An offset into the header, the pointer array or past the usable end costs only that
            // cell, not the page.
            if (offset < pointers + 2 * cells || offset >= usable_) continue;
            if (auto payload = cellPayload(type, page + offset, page + usable_)) out.push_back(std::move(*payload));
        }
        return out;
    }

private:
    std::optional<std::string> cellPayload(Byte type, const Byte* p, const Byte* end) const {
        if (type == IndexInterior || type == TableInterior) {
            if (end - p < 4) return std::nullopt;
            p += 4; // the left child
        }
        if (type == TableInterior) return std::nullopt; // keys only
        const auto size = varint(p, end);
        if (!size || *size > MaxPayload) return std::nullopt;
        if (type == TableLeaf && !varint(p, end)) return std::nullopt; // the rowid
        // These are SQLite's limits for the payload kept on the page itself. With 4096 usable
        // bytes a table leaf keeps up to 4061, an index page up to 1002, and the minimum is 489.
        const uint64_t maxLocal = type == TableLeaf ? usable_ - 35 : (usable_ - 12) * 64 / 255 - 23;
        const uint64_t minLocal = (usable_ - 12) * 32 / 255 - 23;
        uint64_t local = *size;
        if (*size > maxLocal) {
            // The local part is chosen so that the overflow pages come out full where possible. A
            // 5000-byte table row gives 489 + 4511 % 4092 = 908 local bytes, and the other 4092
            // fill exactly one overflow page.
            const uint64_t k = minLocal + (*size - minLocal) % (usable_ - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        const bool spills = local < *size;
        // A spilling cell has four more bytes after its local part, the number of the first
        // overflow page.
        if (static_cast<uint64_t>(end - p) < local + (spills ? 4 : 0)) return std::nullopt;
        std::string payload(reinterpret_cast<const char*>(p), static_cast<size_t>(local));
        if (spills && !appendOverflow(payload, be32(p + local), *size)) return std::nullopt;
        return payload;
    }

    // An overflow page belongs to one cell only: a chain through a page another cell used is broken,
    // which also keeps a crafted file from making every cell read the same long chain.
    bool appendOverflow(std::string& payload, uint32_t next, uint64_t size) const {
        while (payload.size() < size) {
            const Byte* page = pages_.page(next);
            if (!page || !usedOverflow_.insert(next).second) return false;
            // Each overflow page gives four bytes to the number of the next one; the last page is
            // read only as far as the payload needs.
            const size_t take = static_cast<size_t>(std::min<uint64_t>(usable_ - 4, size - payload.size()));
            payload.append(reinterpret_cast<const char*>(page + 4), take);
            next = be32(page);
        }
        return true;
    }

    const PageMap& pages_;
    uint32_t usable_;
    // Shared by all pages this reader handles, and mutable because reading is const to callers.
    mutable std::set<uint32_t> usedOverflow_;
};

// Whether the prefs rows live in table pages (an old-style table with row ids) rather than in index
// pages (WITHOUT ROWID, what the store writes), from the schema on page 1 when it can be read.
bool prefsInTablePages(const PageMap& pages, const CellReader& cells) {
    const Byte* first = pages.page(1);
    // If the schema page is missing or is not a single leaf, the answer falls back to the index
    // layout.
    if (!first || first[HeaderSize] != TableLeaf) return false;
    for (const std::string& payload : cells.payloads(1, first)) {
        const auto columns = decodeRecord(payload);
        // A schema row has five columns; 1 is the name and 4 the SQL text that created the table.
        if (!columns || columns->size() != 5 || !isText((*columns)[1]) || !isText((*columns)[4])) continue;
        if ((*columns)[0].body != "table" || (*columns)[1].body != "prefs") continue;
        std::string sql((*columns)[4].body);
        std::transform(sql.begin(), sql.end(), sql.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
        return sql.find("WITHOUT ROWID") == std::string::npos;
    }
    return false;
}

} // namespace

PrefsRows PrefsRecovery::fromBytes(std::string_view file, std::string_view wal) {
    const PageMap pages(file, wal);
    const CellReader cells(pages);
    const bool tablePages = prefsInTablePages(pages, cells);
    PrefsRows rows;
    for (const uint32_t number : pages.numbers()) {
        const Byte* page = pages.page(number);
        if (pages.isFree(number) || (number == 1 && tablePages)) continue; // page 1 holds the schema
        const Byte type = page[number == 1 ? HeaderSize : 0];
        // In an index b-tree the interior cells carry whole rows too, so both index types are
        // read; interior table pages hold only row ids and child links.
        const bool wanted = tablePages ? type == TableLeaf : type == IndexLeaf || type == IndexInterior;
        if (!wanted) continue;
        for (const std::string& payload : cells.payloads(number, page)) {
            const auto columns = decodeRecord(payload);
            // Rows of other tables and indexes may pass through here as well; the shape of two
            // columns with text first is the filter.
            if (!columns || columns->size() != 2 || !isText((*columns)[0])) continue;
            const Column& value = (*columns)[1];
            std::string key((*columns)[0].body);
            if (isText(value)) {
                // emplace keeps the first value found for a key, so a stale copy on a later page
                // does not replace it.
                rows.emplace(std::move(key), std::string(value.body));
            } else if (const auto integer = integerOf(value); integer && *integer >= INT_MIN && *integer <= INT_MAX) {
                rows.emplace(std::move(key), static_cast<int>(*integer));
            }
        }
    }
    return rows;
}

PrefsRows PrefsRecovery::fromFile(const std::filesystem::path& file) {
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::filesystem::path wal = file;
    wal += "-wal";
    // Both strings must stay alive through the call, since the page map points into them. A path
    // that cannot be opened reads as empty.
    const std::string fileBytes = read(file);
    const std::string walBytes = read(wal);
    return fromBytes(fileBytes, walBytes);
}

} // namespace engine
