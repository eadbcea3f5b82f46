#pragma once

namespace quendra {

// The files the program keeps in its folder or the user's data folder.
inline constexpr char DatabaseFileName[] = "quendra.xml";
inline constexpr char StarterDatabaseFileName[] = "quendra-starter.xml";
// The settings of identification and translation, one file for both.
inline constexpr char SettingsFileName[] = "quendra.ini";

}  // namespace quendra
