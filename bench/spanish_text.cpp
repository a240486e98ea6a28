// The benchmarks' Spanish-like text (see spanish_text.h).
#include "spanish_text.h"

#include <cmath>
#include <random>
#include <string>

namespace {

// Code page 437: á é í ó ú ñ.
constexpr char Aa = '\xA0', Ee = '\x82', Ii = '\xA1', Oo = '\xA2', Uu = '\xA3', Nn = '\xA4';

std::string MakeWord(std::mt19937& rng) {
  static const char* onsets[] = {"",  "b",  "c",  "d",  "f",  "g",  "l",  "m",  "n",  "p", "r", "s", "t",
                                 "v", "ch", "ll", "qu", "br", "tr", "pl", "cr", "gr", "j", "z", "h"};
  static const char* vowels[] = {"a", "e", "i", "o", "u", "a", "e", "o", "ia", "ue", "io", "ie"};
  static const char* codas[] = {"", "", "", "", "", "", "n", "s", "r", "l"};
  static const int lengths[20] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4};
  const int syllables = lengths[rng() % 20];
  std::string w;
  for (int s = 0; s < syllables; s++) {
    w += onsets[rng() % 4 == 0 ? rng() % 25 : rng() % 14];
    std::string v = vowels[rng() % 12];
    if (rng() % 9 == 0) {  // a stressed vowel
      char& c = v.back();
      c = c == 'a' ? Aa : c == 'e' ? Ee : c == 'i' ? Ii : c == 'o' ? Oo : Uu;
    }
    w += v;
    w += codas[rng() % 10];
  }
  if (rng() % 30 == 0) w.insert(w.size() / 2, 1, Nn);
  return w;
}

}  // namespace

std::vector<uint8_t> SpanishLikeText(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  static const char* common[] = {
      "de",     "la",      "que",    "el",      "en",   "y",      "a",       "los",        "se",    "del",
      "las",    "un",      "por",    "con",     "no",   "una",    "su",      "para",       "es",    "al",
      "lo",     "como",    "m\xA0s", "pero",    "sus",  "le",     "ya",      "o",          "este",  "s\xA1",
      "porque", "esta",    "entre",  "cuando",  "muy",  "sin",    "sobre",   "tambi\x82n", "me",    "hasta",
      "hay",    "donde",   "quien",  "desde",   "todo", "nos",    "durante", "todos",      "uno",   "les",
      "ni",     "contra",  "otros",  "ese",     "eso",  "ante",   "ellos",   "e",          "esto",  "m\xA1",
      "antes",  "algunos", "qu\x82", "unos",    "yo",   "otro",   "otras",   "otra",       "\x82l", "tanto",
      "esa",    "estos",   "mucho",  "quienes", "nada", "muchos", "cual"};
  const size_t nCommon = sizeof common / sizeof common[0];
  std::vector<std::string> vocabulary(common, common + nCommon);
  for (int i = 0; i < 4000; i++) vocabulary.push_back(MakeWord(rng));
  // Zipf-like ranks: word k drawn with weight 1 / (k + 2).
  std::vector<double> weights(vocabulary.size());
  for (size_t k = 0; k < weights.size(); k++) weights[k] = 1.0 / (static_cast<double>(k) + 2.0);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());

  std::string text, line;
  bool capital = true;
  int sentenceLeft = 0, paragraphLines = 0;
  auto endLine = [&](bool paragraphEnd) {
    text += line;
    text += "\r\n";
    if (paragraphEnd) text += "\r\n";
    line = paragraphEnd ? "  " : "";
  };
  line = "  ";
  while (text.size() < size) {
    if (sentenceLeft == 0) sentenceLeft = 5 + static_cast<int>(rng() % 20);
    std::string w = vocabulary[pick(rng)];
    if (capital && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
    capital = false;
    if (--sentenceLeft == 0) {
      w += rng() % 8 == 0 ? "?" : ".";
      capital = true;
    } else if (rng() % 9 == 0) {
      w += ",";
    }
    if (line.size() + w.size() + 1 > 72) {
      bool paragraphEnd = capital && ++paragraphLines > 4 && rng() % 3 == 0;
      if (paragraphEnd) paragraphLines = 0;
      endLine(false);
    }
    if (!line.empty() && line != "  ") line += ' ';
    line += w;
    if (capital && paragraphLines > 5 && rng() % 4 == 0) {
      endLine(true);
      paragraphLines = 0;
    }
  }
  text.resize(size);
  return std::vector<uint8_t>(text.begin(), text.end());
}
