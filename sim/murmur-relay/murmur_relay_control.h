// The test-control side of the murmur-relay logging dispatcher. Tests load the same library the
// logging system binds and resolve these functions by name (kMurmurRelay* below).
#pragma once

#include <cstdint>

extern "C" {

// From now on, getLogger reports this handle and threshold for the name. Names never set get a
// fresh handle of their own and leave the threshold untouched.
typedef std::int32_t (*MurmurRelaySetLoggerFn)(const char* name, std::uint64_t handle, std::uint32_t level);
// Makes the next init leave a slot empty: 0 none, 1 the getLogger slot, 2 the log slot.
typedef std::int32_t (*MurmurRelayLeaveSlotEmptyFn)(std::int32_t slot);
// Calls the level-change callback the logging system gave at init.
typedef std::int32_t (*MurmurRelayChangeLevelFn)(std::uint64_t handle, std::uint32_t level);
// Calls the detach callback the logging system gave at init.
typedef std::int32_t (*MurmurRelayDetachFn)(void);
// How many times init was called.
typedef std::uint32_t (*MurmurRelayInitCountFn)(void);
// The number of recorded lines.
typedef std::uint32_t (*MurmurRelayLineCountFn)(void);
// Copies recorded line `index`: its handle and level, and its text (zero-terminated, cut to
// size). Returns the text's full length, or -1 for an index past the end.
typedef std::int32_t (*MurmurRelayLineFn)(std::uint32_t index, std::uint64_t* handle, std::uint32_t* level,
                                          char* text, std::uint32_t size);
// Forgets the recorded lines.
typedef void (*MurmurRelayClearFn)(void);

} // extern "C"

inline constexpr const char* kMurmurRelaySetLogger = "murmur_relay_set_logger";
inline constexpr const char* kMurmurRelayLeaveSlotEmpty = "murmur_relay_leave_slot_empty";
inline constexpr const char* kMurmurRelayChangeLevel = "murmur_relay_change_level";
inline constexpr const char* kMurmurRelayDetach = "murmur_relay_detach";
inline constexpr const char* kMurmurRelayInitCount = "murmur_relay_init_count";
inline constexpr const char* kMurmurRelayLineCount = "murmur_relay_line_count";
inline constexpr const char* kMurmurRelayLine = "murmur_relay_line";
inline constexpr const char* kMurmurRelayClear = "murmur_relay_clear";
