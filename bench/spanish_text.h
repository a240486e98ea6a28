// Text like a book's pages, made for the benchmarks: Spanish-like words from
// a vocabulary of a few thousand (built from syllables, the common short
// words most often, as a language's word frequencies fall), sentences with
// commas and full stops, lines of up to 72 characters ending in CR LF and
// paragraphs, in code page 437 with the accented letters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> SpanishLikeText(size_t size, uint32_t seed = 1);
