// The -lh5- compressor: LZ77 over an 8 KiB window, then blocks of static
// Huffman codes, bits written most significant first.
#include <algorithm>
#include <array>
#include <numeric>
#include <queue>
#include <vector>

#include "platform/Lzh.h"

namespace lzh {
namespace {

// Power of two, because the chain ring indexes slots with pos & (kWindow - 1).
constexpr int kWindow = 8192;
constexpr int kMaxDistance = kWindow - 1;  // one short of the ring, for every decoder's sake
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kMaxChain = 256;
constexpr int kHashBits = 15;

// 256 literals plus one code per match length 3..256, so 510 symbols: a match of length 3 is
// symbol 256 and one of length 256 is symbol 509.
constexpr int kNC = 255 + kMaxMatch + 2 - kMinMatch;  // literal and length codes
constexpr int kNP = 14;                               // distance codes: bit lengths 0..13
constexpr int kNT = 19;                               // codes of the code-length table
// Bit widths of the table counts: 9 bits hold up to 510 literal/length lengths, 4 bits up to 14
// distance lengths, and 5 bits up to 19 code-length lengths.
constexpr int kCBits = 9;
constexpr int kPBits = 4;
constexpr int kTBits = 5;
constexpr int kMaxCodeLength = 16;
// The token count of a block is written in 16 bits, so this must stay below 65536.
constexpr std::size_t kBlockTokens = 16384;

struct Token {
  std::uint16_t c;  // literal byte, or 256 + length - 3
  std::uint16_t p;  // distance - 1 for a match
};

// Packs bits most significant first; between calls at most 7 unwritten bits stay in the low end of
// acc_.
class BitWriter {
 public:
  void put(int bits, std::uint32_t value) {
    // Zero-length codes, as with a code of one symbol, write nothing.
    if (bits == 0) return;
    acc_ = (acc_ << bits) | (value & ((1u << bits) - 1));
    count_ += bits;
    while (count_ >= 8) {
      count_ -= 8;
      out_.append(static_cast<char>((acc_ >> count_) & 0xFF));
    }
    // Keeps only the bits not yet written, so the next shift cannot push old bits out of the
    // 32-bit accumulator.
    acc_ &= (1u << count_) - 1;
  }
  QByteArray finish() {
    // The last partial byte is padded with zero bits on the right.
    if (count_ > 0) out_.append(static_cast<char>((acc_ << (8 - count_)) & 0xFF));
    count_ = 0;
    acc_ = 0;
    return out_;
  }

 private:
  QByteArray out_;
  std::uint32_t acc_ = 0;
  int count_ = 0;
};

// ---- LZ77 -------------------------------------------------------------

class Matcher {
 public:
  // Hash chains: head_ holds the latest position for each 15-bit hash, and prev_ links each
  // position to the previous one with the same hash.
  explicit Matcher(QByteArrayView data)
      : d_(reinterpret_cast<const std::uint8_t*>(data.data())),
        n_(static_cast<int>(data.size())),
        head_(1 << kHashBits, -1),
        prev_(kWindow, -1) {}

  void insert(int pos) {
    // The last two positions have no three bytes to hash, so they never become candidates.
    if (pos + kMinMatch > n_) return;
    const int h = hash(pos);
    prev_[pos & (kWindow - 1)] = head_[h];
    head_[h] = pos;
  }

  // Longest earlier match at `pos` (positions before pos already inserted).
  std::pair<int, int> longest(int pos) const {
    const int limit = std::min(kMaxMatch, n_ - pos);
    if (limit < kMinMatch) return {0, 0};
    int bestLen = 0;
    int bestDist = 0;
    int chain = kMaxChain;
    // The walk stops after 256 candidates or at the first one beyond the distance limit. Chains
    // run back in position order, so it stops before reaching a ring slot that a newer position
    // has reused.
    for (int cand = head_[hash(pos)]; cand >= 0 && pos - cand <= kMaxDistance && chain-- > 0;
         cand = prev_[cand & (kWindow - 1)]) {
      // A candidate can only beat bestLen if it also matches at offset bestLen, so one byte
      // rejects most candidates cheaply.
      if (d_[cand + bestLen] != d_[pos + bestLen]) continue;
      int len = 0;
      while (len < limit && d_[cand + len] == d_[pos + len]) ++len;
      if (len > bestLen) {
        bestLen = len;
        bestDist = pos - cand;
        if (len == limit) break;
      }
    }
    // Matches shorter than kMinMatch are reported as no match, {0, 0}.
    return bestLen >= kMinMatch ? std::pair{bestLen, bestDist} : std::pair{0, 0};
  }

 private:
  int hash(int pos) const { return ((d_[pos] << 10) ^ (d_[pos + 1] << 5) ^ d_[pos + 2]) & ((1 << kHashBits) - 1); }

  const std::uint8_t* d_;
  int n_;
  std::vector<int> head_;
  std::vector<int> prev_;
};

// Greedy parsing with one step of lazy evaluation.
std::vector<Token> tokenize(QByteArrayView data) {
  const auto* d = reinterpret_cast<const std::uint8_t*>(data.data());
  const int n = static_cast<int>(data.size());
  Matcher m(data);
  std::vector<Token> tokens;
  tokens.reserve(static_cast<std::size_t>(n / 2 + 1));
  int pos = 0;
  auto match = m.longest(0);
  while (pos < n) {
    // pos goes into the chains before pos + 1 is searched, so that search can find a match at
    // distance 1.
    m.insert(pos);
    if (match.first == 0) {
      tokens.push_back({d[pos], 0});
      ++pos;
      match = pos < n ? m.longest(pos) : std::pair{0, 0};
      continue;
    }
    // One step of lazy evaluation: with a 3-byte match at pos and a 5-byte match at pos + 1, pos
    // is sent as a literal and the longer match is taken.
    const auto next = pos + 1 < n ? m.longest(pos + 1) : std::pair{0, 0};
    if (next.first > match.first) {
      tokens.push_back({d[pos], 0});
      ++pos;
      match = next;
      continue;
    }
    tokens.push_back(
        {static_cast<std::uint16_t>(256 + match.first - kMinMatch), static_cast<std::uint16_t>(match.second - 1)});
    // The covered positions are inserted too, so later matches can point into them.
    for (int k = 1; k < match.first; ++k) m.insert(pos + k);
    pos += match.first;
    match = pos < n ? m.longest(pos) : std::pair{0, 0};
  }
  return tokens;
}

// ---- Huffman codes ------------------------------------------------------

struct Code {
  std::vector<int> length;
  std::vector<std::uint32_t> bits;
  // Lengths stay 0 then, so putCode writes no bits for that symbol.
  int single = -1;  // the only symbol in use (or 0 when none is): sent without bits
};

std::vector<int> treeDepths(const std::vector<std::uint32_t>& freq, const std::vector<int>& used) {
  struct Node {
    std::uint64_t weight;
    int index;
  };
  // Equal weights are ordered by index, so the same frequencies always give the same tree. Leaves
  // use indices 0..used-1 and merged nodes count up from used.size().
  auto heavier = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
  };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
  std::vector<int> parent(used.size() * 2, -1);
  for (std::size_t i = 0; i < used.size(); ++i)
    queue.push({freq[static_cast<std::size_t>(used[i])], static_cast<int>(i)});
  int next = static_cast<int>(used.size());
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    parent[static_cast<std::size_t>(a.index)] = next;
    parent[static_cast<std::size_t>(b.index)] = next;
    queue.push({a.weight + b.weight, next++});
  }
  std::vector<int> depth(used.size(), 0);
  for (std::size_t i = 0; i < used.size(); ++i)
    for (int p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++depth[i];
  return depth;
}

// Code lengths of at most kMaxCodeLength bits: the Huffman depths, and when a
// depth is too great the counts per length are evened out so that the code
// stays complete, the most frequent symbols keeping the shortest codes.
std::vector<int> codeLengths(const std::vector<std::uint32_t>& freq, const std::vector<int>& used) {
  std::vector<int> depth = treeDepths(freq, used);
  std::vector<int> lengths(freq.size(), 0);
  std::array<int, kMaxCodeLength + 1> count{};
  // Depths above the limit are counted as the limit, which can leave the code over-full.
  for (int d : depth) ++count[static_cast<std::size_t>(std::min(d, kMaxCodeLength))];
  std::uint64_t kraft = 0;
  // The Kraft sum scaled by 2^16: a length l adds 2^(16 - l), and a complete code sums to exactly
  // 65536.
  for (int l = 1; l <= kMaxCodeLength; ++l) kraft += static_cast<std::uint64_t>(count[l]) << (kMaxCodeLength - l);
  // Each step drops one 16-bit code and splits one shorter length-l code into two of length l + 1.
  // The net change is -1 - 2^(16-l) + 2 * 2^(15-l) = -1, and the number of codes is unchanged.
  while (kraft > (1u << kMaxCodeLength)) {
    --count[kMaxCodeLength];
    for (int l = kMaxCodeLength - 1; l > 0; --l) {
      if (count[static_cast<std::size_t>(l)] == 0) continue;
      --count[static_cast<std::size_t>(l)];
      count[static_cast<std::size_t>(l) + 1] += 2;
      break;
    }
    --kraft;
  }
  // Most frequent symbols first, with ties kept in symbol order; they take the shortest lengths.
  std::vector<int> order = used;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return freq[static_cast<std::size_t>(a)] > freq[static_cast<std::size_t>(b)]; });
  std::size_t k = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l)
    for (int i = 0; i < count[static_cast<std::size_t>(l)]; ++i) lengths[static_cast<std::size_t>(order[k++])] = l;
  return lengths;
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
Code makeCode(const std::vector<std::uint32_t>& freq) {
  Code code;
  code.length.assign(freq.size(), 0);
  code.bits.assign(freq.size(), 0);
  std::vector<int> used;
  for (std::size_t i = 0; i < freq.size(); ++i)
    if (freq[i] > 0) used.push_back(static_cast<int>(i));
  // With fewer than two symbols no tree is built.
  if (used.size() < 2) {
    code.single = used.empty() ? 0 : used.front();
    return code;
  }
  code.length = codeLengths(freq, used);
  // For example, lengths A=1, B=2, C=2 give A=0, B=10, C=11: next becomes 1, is doubled to 2, then
  // B=2, C=3.
  std::uint32_t next = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) {
    for (std::size_t s = 0; s < freq.size(); ++s)
      if (code.length[s] == l) code.bits[s] = next++;
    next <<= 1;
  }
  return code;
}

void putCode(BitWriter& out, const Code& code, int symbol) {
  const auto s = static_cast<std::size_t>(symbol);
  out.put(code.length[s], code.bits[s]);
}

// Number of significant bits, so 0 gives 0 and 5 gives 3.
int bitLength(unsigned v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// ---- Block writer -------------------------------------------------------

int trimmedCount(const std::vector<int>& lengths) {
  int n = static_cast<int>(lengths.size());
  while (n > 0 && lengths[static_cast<std::size_t>(n) - 1] == 0) --n;
  return n;
}

// Runs of zero lengths in the literal table become codes 0 to 2 of the
// code-length table; a length k becomes code k + 2. `send` receives the codes
// with their extra bits.
template <class Send>
void walkLiteralLengths(const std::vector<int>& lengths, Send&& send) {
  // Lengths 1..16 become symbols 3..18, hence 19 code-length symbols. This walk runs twice, once
  // to count and once to write, and both runs must yield the same symbols.
  const int n = trimmedCount(lengths);
  for (int i = 0; i < n;) {
    const int k = lengths[static_cast<std::size_t>(i++)];
    if (k != 0) {
      send(k + 2, 0, 0);
      continue;
    }
    int run = 1;
    while (i < n && lengths[static_cast<std::size_t>(i)] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int r = 0; r < run; ++r) send(0, 0, 0);
    } else if (run <= 18) {
      // Runs of 3 to 18 zeros: symbol 1 with 4 extra bits, so a run of 10 sends 7.
      send(1, 4, run - 3);
    } else if (run == 19) {
      // Symbol 1 ends at 18 and symbol 2 starts at 20, so a run of 19 is one single zero plus a
      // run of 18.
      send(0, 0, 0);
      send(1, 4, 15);
    } else {
      // Runs of 20 or more: symbol 2 with run - 20 in 9 bits, enough for the longest run of 510.
      send(2, kCBits, run - 20);
    }
  }
}

// Lengths of a small table: three bits, lengths from 7 up as "111", ones and a
// closing zero. `special` >= 0 adds a two-bit count of zero lengths after that
// many entries.
void writeSmallLengths(BitWriter& out, const Code& code, int countBits, int special) {
  // A single-symbol table is sent as a count of 0 followed by the symbol.
  if (code.single >= 0) {
    out.put(countBits, 0);
    out.put(countBits, static_cast<std::uint32_t>(code.single));
    return;
  }
  const int n = trimmedCount(code.length);
  out.put(countBits, static_cast<std::uint32_t>(n));
  for (int i = 0; i < n;) {
    const int k = code.length[static_cast<std::size_t>(i++)];
    if (k <= 6)
      out.put(3, static_cast<std::uint32_t>(k));
    else
      out.put(k - 3, (1u << (k - 3)) - 2);
    if (i != special) continue;
    while (i < 6 && code.length[static_cast<std::size_t>(i)] == 0) ++i;
    out.put(2, static_cast<std::uint32_t>(i - special));
  }
}

void writeBlock(BitWriter& out, const Token* tokens, std::size_t count) {
  std::vector<std::uint32_t> cFreq(kNC, 0);
  std::vector<std::uint32_t> pFreq(kNP, 0);
  for (std::size_t i = 0; i < count; ++i) {
    // The distance symbol is the bit length of distance - 1, from 0 to 13.
    ++cFreq[tokens[i].c];
    if (tokens[i].c >= 256) ++pFreq[static_cast<std::size_t>(bitLength(tokens[i].p))];
  }
  const Code c = makeCode(cFreq);
  out.put(16, static_cast<std::uint32_t>(count));
  if (c.single >= 0) {
    // With one literal/length symbol, the code-length table is sent empty (count 0, symbol 0),
    // then a literal count of 0 and the symbol.
    out.put(kTBits, 0);
    out.put(kTBits, 0);
    out.put(kCBits, 0);
    out.put(kCBits, static_cast<std::uint32_t>(c.single));
  } else {
    std::vector<std::uint32_t> tFreq(kNT, 0);
    walkLiteralLengths(c.length, [&](int t, int, int) { ++tFreq[static_cast<std::size_t>(t)]; });
    const Code t = makeCode(tFreq);
    writeSmallLengths(out, t, kTBits, 3);
    out.put(kCBits, static_cast<std::uint32_t>(trimmedCount(c.length)));
    walkLiteralLengths(c.length, [&](int sym, int extraBits, int extra) {
      putCode(out, t, sym);
      out.put(extraBits, static_cast<std::uint32_t>(extra));
    });
  }
  // A block without matches has no distance frequencies, and that table goes out as count 0 and
  // symbol 0.
  const Code p = makeCode(pFreq);
  writeSmallLengths(out, p, kPBits, -1);
  for (std::size_t i = 0; i < count; ++i) {
    putCode(out, c, tokens[i].c);
    if (tokens[i].c < 256) continue;
    const int bits = bitLength(tokens[i].p);
    putCode(out, p, bits);
    // The top bit is implied by the symbol, so only bits - 1 low bits follow. For example p = 5
    // (101) is symbol 3 and then the 2 bits 01; p = 0 or 1 sends no extra bits.
    if (bits > 1) out.put(bits - 1, tokens[i].p);
  }
}

}  // namespace

QByteArray compressLh5(QByteArrayView data) {
  const std::vector<Token> tokens = tokenize(data);
  BitWriter out;
  for (std::size_t at = 0; at < tokens.size(); at += kBlockTokens)
    writeBlock(out, tokens.data() + at, std::min(kBlockTokens, tokens.size() - at));
  return out.finish();
}

std::uint16_t crc16(QByteArrayView data, std::uint16_t crc) {
  // The table is built once, on the first call.
  static const auto table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned r = i;
      for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
      t[i] = static_cast<std::uint16_t>(r);
    }
    return t;
  }();
  for (char ch : data)
    crc = static_cast<std::uint16_t>(table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace lzh
