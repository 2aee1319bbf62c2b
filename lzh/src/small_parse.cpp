// small_parse.cpp - block rounds of match search, shortest path and coding.
#include "small_parse.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lzh {

// Turns the text into literal and match codes in overlapping rounds, over buffers that are
// allocated once and reused by later calls. code() resets the state and then drives each round in
// a fixed order: have_up_to() loads bytes, find_up_to() lists matches, and parse_and_code() picks
// the cheapest steps and sends them to the coder. The search needs its bytes loaded and the parse
// needs its lists complete, so the order cannot change. Positions are counted from the stream's
// start and at() turns them into buffer addresses, while the parse counts from the round's start.
SmallParse::SmallParse()
    : text_(KEEP + REFILL + SLACK),
      match_pool_(static_cast<std::size_t>(SPAN) * MAX_MATCHES),
      list_first_(SPAN + 1),
      cost_(SPAN + 1),
      step_length_(SPAN + 1),
      step_distance_(SPAN + 1),
      path_(SPAN + 1) {}

// Reads on past `end` until the buffer is full, so ended_ can be set well before the parse reaches
// the last byte.
void SmallParse::have_up_to(std::uint64_t end) {
  while (!ended_ && filled_ < end) {
    if (filled_ - base_ == KEEP + REFILL) {
      // Full: keep the last KEEP bytes, which hold all that is still needed.
      std::memmove(text_.data(), at(filled_ - KEEP), KEEP);
      // A round slides the buffer only while filled_ is below start + SPAN + LOOKAHEAD_SIZE, so
      // the new base_ lies more than WINDOW_SIZE bytes behind start. It changes after the move
      // because at() depends on it.
      base_ = filled_ - KEEP;
    }
    std::uint8_t* to = text_.data() + (filled_ - base_);
    std::uint8_t* const full = text_.data() + KEEP + REFILL;
    while (to != full) {
      const int c = input_->get();
      if (c == END_OF_STREAM) {
        ended_ = true;
        break;
      }
      *to++ = static_cast<std::uint8_t>(c);
    }
    filled_ = base_ + static_cast<std::uint64_t>(to - text_.data());
  }
}

void SmallParse::find_up_to(std::uint64_t end) {
  for (; searched_ < end; ++searched_) {
    const std::size_t k = searched_ - list_start_;
    // Near the end of the stream only the bytes left may match: with 7 left, the limit is 7.
    const int limit = static_cast<int>(std::min<std::uint64_t>(LOOKAHEAD_SIZE, filled_ - searched_));
    NearMatch* const found = match_pool_.data() + list_first_[k];
    const int count = matches_.insert(searched_, at(searched_), limit, found);
    if (find_bound_) bound_.offer(searched_, *at(searched_), found, count);
    list_first_[k + 1] = list_first_[k] + static_cast<std::uint32_t>(count);
  }
}

std::uint64_t SmallParse::parse_and_code(std::uint64_t start, std::uint64_t end, std::uint64_t commit,
                                         HuffmanEncoder& coder, const HuffmanModel& model) {
  // Live prices are read once per round and stay put while the coding below updates the model;
  // fixed ones were read in code().
  if (fixed_prices_ == nullptr) prices_.read(model);
  const std::uint32_t* const price = prices_.price.data();
  const int n = static_cast<int>(end - start);
  const std::uint8_t* const text = at(start);
  std::uint32_t* const cost = cost_.data();
  std::fill(cost + 1, cost + n + 1, std::numeric_limits<std::uint32_t>::max());
  cost[0] = 0;
  for (int k = 0; k < n; ++k) {
    const std::uint32_t here = cost[k];
    const std::uint32_t literal = here + price[text[k]];
    if (literal < cost[k + 1]) {
      cost[k + 1] = literal;
      step_length_[static_cast<std::size_t>(k) + 1] = 1;
    }
    // Each length from 3 up is reached with the nearest match that is that long.
    int length = MATCH_THRESHOLD + 1;
    const NearMatch* m = match_pool_.data() + list_first_[static_cast<std::size_t>(k)];
    const NearMatch* const last = match_pool_.data() + list_first_[static_cast<std::size_t>(k) + 1];
    for (; m != last; ++m) {
      const std::uint32_t with_position = here + position_price(m->distance);
      // `length` carries over from match to match, so matches of 5 at distance 10 and 9 at
      // distance 300 price lengths 3 to 5 at 10 and 6 to 9 at 300. The cut to n - k keeps every
      // step inside the round.
      const int top = std::min<int>(m->length, n - k);
      for (; length <= top; ++length) {
        const std::uint32_t v = with_position + price[length_symbol(length)];
        if (v < cost[k + length]) {
          cost[k + length] = v;
          step_length_[static_cast<std::size_t>(k + length)] = static_cast<std::uint8_t>(length);
          step_distance_[static_cast<std::size_t>(k + length)] = m->distance;
        }
      }
    }
  }
  // The path back from the end, then its steps forward up to the commit point.
  int steps = 0;
  // Ends are stored last first: steps of 1, 4 and 5 give 10, 5, 1, which the loop below takes from
  // the back.
  for (int k = n; k > 0; k -= step_length_[static_cast<std::size_t>(k)]) path_[static_cast<std::size_t>(steps++)] = static_cast<std::uint32_t>(k);
  const auto stop = static_cast<int>(commit - start);
  int from = 0;
  // A step begun before `stop` is coded whole, so a match of 60 from 511 ends at 571, and the next
  // round starts there.
  while (steps > 0 && from < stop) {
    const int to = static_cast<int>(path_[static_cast<std::size_t>(--steps)]);
    const int length = to - from;
    // Length alone marks a literal; its distance entry may be left over from a dearer match.
    if (length == 1) {
      coder.encode_char(text[from]);
    } else {
      coder.encode_char(length_symbol(length));
      coder.encode_position(step_distance_[static_cast<std::size_t>(to)] - 1u);
    }
    from = to;
  }
  return start + static_cast<std::uint64_t>(from);
}

std::uint64_t SmallParse::code(BufferedSource& input, HuffmanEncoder& coder, const HuffmanModel& model,
                               const HuffmanModel* fixed_prices, bool find_bound) {
  input_ = &input;
  find_bound_ = find_bound;
  fixed_prices_ = fixed_prices;
  if (fixed_prices != nullptr) prices_.read(*fixed_prices);
  matches_.reset();
  ended_ = false;
  base_ = 0;
  // The spaces the exact encoder's trees hold at the start, before the text.
  std::fill(text_.begin(), text_.begin() + LOOKAHEAD_SIZE, std::uint8_t{' '});
  filled_ = LOOKAHEAD_SIZE;
  NearMatch unused[MAX_MATCHES];
  // The spaces are inserted so that the text can match them, but their own matches are dropped, as
  // they are never coded.
  for (std::uint64_t pos = 0; pos < LOOKAHEAD_SIZE; ++pos) {
    have_up_to(pos + LOOKAHEAD_SIZE);
    const int limit = static_cast<int>(std::min<std::uint64_t>(LOOKAHEAD_SIZE, filled_ - pos));
    matches_.insert(pos, at(pos), limit, unused);
  }
  if (find_bound) bound_.start(LOOKAHEAD_SIZE);
  list_start_ = searched_ = LOOKAHEAD_SIZE;
  list_first_[0] = 0;

  std::uint64_t start = LOOKAHEAD_SIZE;
  for (;;) {
    have_up_to(start + SPAN + LOOKAHEAD_SIZE);
    if (start >= filled_) break;  // only when the input has ended
    const std::uint64_t end = std::min<std::uint64_t>(start + SPAN, filled_);
    // With 600 bytes left, 572 are parsed and the steps up to 512 coded; with 100 left, no more
    // text can change the path, so all are coded.
    const std::uint64_t commit = ended_ && end == filled_ ? end : start + BLOCK;
    find_up_to(end);
    const std::uint64_t next = parse_and_code(start, end, commit, coder, model);
    // The matches of the positions still to parse move to the front.
    const std::size_t drop = next - list_start_;
    const std::uint32_t offset = list_first_[drop];
    const std::size_t kept = searched_ - next;
    // Horizon positions are inserted only once, so their lists must survive. If 520 of 572
    // positions were coded, 52 lists move down, and the closing entry at `kept` is where the next
    // search appends.
    std::copy(match_pool_.begin() + offset, match_pool_.begin() + list_first_[drop + kept], match_pool_.begin());
    for (std::size_t j = 0; j <= kept; ++j) list_first_[j] = list_first_[drop + j] - offset;
    list_start_ = next;
    start = next;
  }
  return filled_ - LOOKAHEAD_SIZE;
}

}  // namespace lzh
