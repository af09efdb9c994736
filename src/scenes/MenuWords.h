// The menus' texts in both languages, shared by the menu and the legacy menu.
#pragma once

namespace tt::scenes {

struct MenuWords {
  const char* title;
  const char* subtitle;
  const char* start;
  const char* challenge;
  const char* settings;
  const char* help;
  const char* chooseLevel;
  const char* novice;
  const char* intermediate;
  const char* hard;
  const char* chooseOwn;
  const char* chooseOpponent;
  const char* back;
  const char* sound;
  const char* vibrate;
  const char* follow;
  const char* on;
  const char* off;
  const char* loading;
  const char* quitQuestion;
  const char* yes;
  const char* no;
  const char* helpTitle1;
  const char* help1;
  const char* helpTitle2;
  const char* help2;
  const char* tapOn;
};

// The texts of the language: English, or Chinese.
const MenuWords& menuWords(bool english);

}  // namespace tt::scenes
