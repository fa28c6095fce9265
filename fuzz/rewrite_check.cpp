// The check of fuzz_adjust's new file against its input, byte for byte (see
// rewrite_check.h). Compiled without the fuzzer's coverage: its branches are the check's,
// not the code's under test, and should not steer which inputs the fuzzer keeps.
#include "rewrite_check.h"

#include "settings.h"
#include "ltx.h"
#include "support.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Matches `what` at `pos` of `text`, moving `pos` past it.
bool take(std::string_view text, size_t& pos, std::string_view what) {
    if (text.compare(pos, what.size(), what) != 0) return false;
    pos += what.size();
    return true;
}

// Moves `p` past the decimal digits of `text` there; their count.
size_t take_digits(const std::string& text, size_t& p) {
    const size_t from = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    return p - from;
}

// Matches a number at `pos` as a rewrite writes one: the written form of a value
// ("-12.5000", "0.002250"), or a base's own text as the file had it ("0.12345", "1e3").
bool take_number(const std::string& text, size_t& pos) {
    size_t p = pos;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
    size_t digits = take_digits(text, p);
    if (take(text, p, ".")) digits += take_digits(text, p);
    if (digits == 0) return false;
    size_t e = p;
    if (e < text.size() && (text[e] == 'e' || text[e] == 'E')) {
        ++e;
        if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
        if (take_digits(text, e) > 0) p = e;
    }
    pos = p;
    return true;
}

// Matches a line end at `pos`: the piece's own, or, where the piece had none, either
// (a last line gains the line end of the file's line before it).
bool take_eol(const std::string& text, size_t& pos, std::string_view own, bool had_one) {
    if (had_one) return take(text, pos, own);
    return take(text, pos, "\n") || take(text, pos, "\r\n");
}

// The key that the piece is the line of as the loader reads it, or null: after white
// space, the key, then nothing but white space up to an "=" or the end of the meaningful
// text ("k_hit x = 1" is a line named "k_hit x", which no rewrite may touch).
const char* key_of(const char* piece) {
    const char* p = piece;
    while (ltx_is_space(*p)) ++p;
    const char* end = ltx_find_eol(piece);
    for (const key_slot_t& slot : key_table) {
        const size_t len = std::strlen(slot.key);
        if (p >= end || std::strncmp(p, slot.key, len) != 0) continue;
        const char* after = p + len;
        while (after < end && ltx_is_space(*after)) ++after;
        if (after == end || *after == '=') return slot.key;
    }
    return nullptr;
}

// A piece of the file as the rewriter reads it, and, for a key piece (one whose name
// begins with a key and that holds a "="), the parts its rewritten forms keep: its text
// up to and including its first "=", its line end, and its bytes from the end of its
// meaningful text on (a comment, or the rest of a line longer than one read).
struct piece_t {
    std::string_view text;
    std::string_view named; // empty for a piece that is no key piece
    std::string_view eol;
    std::string_view tail;
};

// The file as the rewriter reads it: pieces up to and including a line feed, or of
// LTX_LINE_BUFFER - 1 bytes, each read as the C text the rewriter sees (up to its first
// NUL). They point into `storage`, which holds each piece followed by a NUL.
struct pieces_t {
    std::string storage;
    std::vector<piece_t> pieces;
};

piece_t piece_at(const char* text, size_t len) {
    piece_t piece{std::string_view(text, len), {}, {}, {}};
    const char* equals = std::strchr(text, '=');
    if (!key_of(text) || !equals) return piece;
    piece.named = piece.text.substr(0, static_cast<size_t>(equals - text) + 1);
    piece.eol = len >= 2 && piece.text.substr(len - 2) == "\r\n" ? "\r\n" : "\n";
    const size_t meaningful = static_cast<size_t>(ltx_find_eol(text) - text);
    piece.tail = piece.text.substr(std::max(meaningful, piece.named.size()));
    return piece;
}

pieces_t pieces_of(const std::string& text) {
    pieces_t made;
    std::vector<size_t> lens;
    for (size_t at = 0; at < text.size();) {
        const size_t feed = text.find('\n', at);
        size_t len = feed == std::string::npos ? text.size() - at : feed + 1 - at;
        if (len > LTX_LINE_BUFFER - 1) len = LTX_LINE_BUFFER - 1;
        made.storage.append(text, at, len).push_back('\0');
        lens.push_back(len);
        at += len;
    }
    size_t at = 0;
    for (size_t len : lens) {
        made.pieces.push_back(piece_at(made.storage.data() + at, len));
        at += len + 1;
    }
    return made;
}

// Where the readings of a piece at one place of the output end: at most the three
// rewritten forms and the piece as it is.
struct ends_t {
    size_t at[4];
    size_t count = 0;
    void add(size_t end) { at[count++] = end; }
};

// The ends of the rewritten forms of a key piece at `pos`: its named part, " <number>",
// then its line end, or its tail, with a line end added when the piece had none.
ends_t rewritten_ends(const piece_t& piece, const std::string& out, size_t pos) {
    ends_t ends;
    size_t p = pos;
    if (piece.named.empty() || !take(out, p, piece.named) || !take(out, p, " ") || !take_number(out, p))
        return ends;
    const bool had_eol = piece.text.back() == '\n';
    size_t q = p;
    if (take_eol(out, q, piece.eol, had_eol)) ends.add(q);
    q = p;
    if (take(out, q, piece.tail)) {
        ends.add(q);
        if (!had_eol && take_eol(out, q, piece.eol, false)) ends.add(q);
    }
    return ends;
}

// The end of an added base line at `pos` ("old_k_hit       = 1.2000" and a line end), or
// npos when there is none.
size_t base_line_end(const std::string& out, size_t pos) {
    // "old_k_hit       = " for each key, made once: this runs at every place of a match.
    static const std::vector<std::string> starts = [] {
        std::vector<std::string> made;
        for (const key_slot_t& slot : key_table) {
            std::string base_name = std::string("old_") + slot.key;
            if (base_name.size() < 15) base_name.resize(15, ' ');
            made.push_back(base_name + " = ");
        }
        return made;
    }();
    if (out.compare(pos, 4, "old_") != 0) return std::string::npos; // every start has it
    for (const std::string& start : starts) {
        size_t q = pos;
        if (take(out, q, start) && take_number(out, q) &&
            (take(out, q, "\n") || take(out, q, "\r\n")))
            return q;
    }
    return std::string::npos;
}

// Whether `out` from `pos` on is pieces[i..] with some key pieces rewritten and base
// lines added after pieces. Every reading of a piece is tried: a rewritten line can begin
// with the original ("k_hit = 1" at the end of a file becomes "k_hit = 1.5000\n"), and
// an old_ line after it can be added or the input's own.
bool matches(const std::vector<piece_t>& pieces, size_t i, const std::string& out,
             size_t pos, std::set<std::pair<size_t, size_t>>& failed) {
    if (i == pieces.size()) return pos == out.size();
    if (failed.count({i, pos})) return false;
    ends_t ends = rewritten_ends(pieces[i], out, pos);
    size_t p = pos;
    if (take(out, p, pieces[i].text)) ends.add(p);
    for (size_t k = 0; k < ends.count; ++k) {
        // The piece as it is, with base lines after it (a long line's last piece can take
        // the base lines of keys from its other pieces too); one that ended without a
        // line end gains one before its base lines.
        const size_t end = ends.at[k];
        for (size_t at = end; at != std::string::npos; at = base_line_end(out, at))
            if (matches(pieces, i + 1, out, at, failed)) return true;
        size_t feed = end;
        if (pieces[i].text.back() != '\n' && take_eol(out, feed, "\n", false))
            for (size_t at = base_line_end(out, feed); at != std::string::npos; at = base_line_end(out, at))
                if (matches(pieces, i + 1, out, at, failed)) return true;
    }
    failed.insert({i, pos});
    return false;
}

} // namespace

// Checks the folder after a rewrite: a file that changed, with its backup, or one that
// did not, untouched and alone.
void check_rewrite(const std::string& input) {
    std::string backup, output;
    fuzz_check(fuzz_read_file("a.ltx", output), "the file exists");
    if (!fuzz_read_file("a.ltx.bak", backup)) {
        fuzz_check(output == input, "a file without a backup is untouched");
        fuzz_check(fuzz_list_files() == std::vector<std::string>{"a.ltx", "ammo_adjust.ltx"},
                   "a file that does not change gets no backup and leaves nothing");
        return;
    }
    fuzz_check(backup == input, "the backup holds the input byte for byte");
    fuzz_check(output != input, "a file that gets a backup changes");
    const pieces_t read = pieces_of(input);
    std::set<std::pair<size_t, size_t>> failed;
    fuzz_check(matches(read.pieces, 0, output, 0, failed),
               "the new file is the input with key lines rewritten and old_ lines added");
    fuzz_check(fuzz_list_files() == std::vector<std::string>{"a.ltx", "a.ltx.bak", "ammo_adjust.ltx"},
               "the rewrite leaves the file and its backup, nothing else");
}

