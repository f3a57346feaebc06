#pragma once
// One input of each fuzz target: the parsers of outside input, fed the bytes
// as a game would meet them. The libFuzzer targets call these, and so does
// the test that replays the seed corpora with the normal compiler.
#include <cstddef>
#include <cstdint>

namespace fuzzbody {

// Once per process: a private temporary folder for the files the bodies
// write (settings, CD directory file, registry store, dictionary), and quiet
// logging. Every body calls it.
void prepare();

// The wave reader: the bytes as a recording.
void wave(const std::uint8_t *data, std::size_t size);
// The settings reader: the bytes as the settings file and as the CD directory file.
void settings(const std::uint8_t *data, std::size_t size);
// The registry store: the bytes as the store file of earlier versions that is
// carried over, then as the store database; look-ups on each.
void registryStore(const std::uint8_t *data, std::size_t size);
// The dictionary check: the bytes as a dictionary file that the data
// controls open, list and search.
void dictionary(const std::uint8_t *data, std::size_t size);

} // namespace fuzzbody
