#pragma once

#include <string>
#include <vector>

// Every asset the game loads by name, where it is loaded from, and what it is for.
namespace assets_catalogue {

struct Sheet {
    std::string plist;
    // The file the frames must end up drawing from, compared by full path; it need not be named
    // after the plist.
    std::string texture;
    // The number of names must equal the number of frames in the plist, 23 for the first sheet,
    // and no name may appear twice, even in different sheets.
    std::vector<std::string> frames;
};

inline const std::vector<Sheet>& sheets() {
    static const std::vector<Sheet> kSheets = {
        {"res/stackora.plist",
         "res/stackora.png",
         {"block_gray.png",     "block_blue.png",    "block_green.png",   "block_orange.png",
          "block_pink.png",     "block_purple.png",  "block_red.png",     "block_yellow.png",
          "spark_0.png",        "spark_1.png",       "spark_2.png",       "spark_3.png",
          "spark_4.png",        "special_light.png", "next_block_bg.png", "score_bg.png",
          "level_score.png",    "icon_trophy.png",   "btn_play_nor.png",  "btn_play_dow.png",
          "bottom_menu_bg.png", "score_border.png",  "bg_prompt.png"}},
        {"res/common_btns.plist",
         "res/stackora.png",  // the two sheets every screen uses share one texture
         {"btn_small_nor.png",    "btn_small_flash.png",  "btn_square_nor.png",  "btn_square_flash.png",
          "btn_circle_green.png", "btn_circle_flash.png", "btn_long_nor.png",    "btn_long_flash.png",
          "btn_mid_nor.png",      "btn_mid_flash.png",    "icon_pause_fill.png", "icon_help_fill.png",
          "icon_home_fill.png",   "icon_more_fill.png",   "icon_rate_fill.png",  "icon_info_fill.png",
          "sound_on_fill.png",    "sound_off_fill.png",   "con_left.png",        "con_right.png",
          "con_rotate.png",       "con_down.png"}},
        {"res/help.plist",
         "res/help.png",
         {"bg_help_0.png", "bg_help_1.png", "bg_help_2.png", "bg_help_3.png", "bg_help_top.png",
          "bg_help_bottom.png", "btn_arrow_nor.png", "btn_arrow_dow.png"}},
    };
    return kSheets;
}

// Each picture must decode, show at least one visible pixel and be stored with premultiplied
// alpha.
inline const std::vector<std::string>& images() {
    static const std::vector<std::string> kImages = {
        "imgs/game_board_bg.png", "imgs/game_board_fg.png", "imgs/game_bg.png", "imgs/menu_bg.png",
        "imgs/common_panel.png",  "imgs/common_board.png",  "res/game_age.png",
    };
    return kImages;
}

struct Sound {
    // The extension decides which file header is expected: MP3 for .mp3, WAV for anything else.
    std::string file;
    // Music must also load as a stream and last between 8 and 60 seconds; an effect must stay
    // between 0.03 and 3.
    bool music;
};

inline const std::vector<Sound>& sounds() {
    static const std::vector<Sound> kSounds = {
        {"sounds/bgm_menu.mp3", true},           {"sounds/bgm_game.mp3", true},
        {"sounds/effect_button.wav", false},     {"sounds/effect_move.wav", false},
        {"sounds/effect_down.mp3", false},       {"sounds/effect_clear.mp3", false},
        {"sounds/effect_good.mp3", false},       {"sounds/effect_great.mp3", false},
        {"sounds/effect_excellent.wav", false},  {"sounds/effect_amazing.mp3", false},
        {"sounds/effect_start_game.mp3", false}, {"sounds/effect_fail.mp3", false},
        {"sounds/effect_revive.wav", false},     {"sounds/effect_new_record.mp3", false},
    };
    return kSounds;
}

// The tests expect exactly two files here and compare them key by key, so a text that is the same
// in both counts as not translated.
inline const std::vector<std::string>& stringFiles() {
    static const std::vector<std::string> kFiles = {"strings/gameinfo_en.plist", "strings/gameinfo_zh.plist"};
    return kFiles;
}

inline const std::vector<std::string>& stringKeys() {
    static const std::vector<std::string> kKeys = {
        "str_best_record",   "btn_help_str",      "btn_more_game_str", "btn_rate_str",    "btn_info_str",
        "btn_sound_on_str",  "btn_sound_off_str", "str_continue_game", "str_continue",    "str_restart",
        "str_score",         "str_level",         "str_next",          "str_move_left",   "str_move_right",
        "str_transform",     "str_move_down",     "str_relive_msg",    "str_relive",      "str_cancel",
        "str_reward_failed", "pause_title",       "str_home_page",     "game_over_title", "best_record",
        "str_play_again",    "help_title",        "btn_back_str",      "info_help_0",     "info_help_1",
        "info_help_2",       "info_help_3",       "info_help_keys",
    };
    return kKeys;
}

// Texts the splash screen draws in the game's font without a key.
inline const std::vector<std::string>& fixedTexts() {
    // The last two literals have no comma between them and join into one text; a comma there would
    // make two entries. The font is checked for a glyph for each character.
    static const std::vector<std::string> kTexts = {
        "8+",
        "0123456789",
        "适龄提示",
        "健康游戏忠告",
        "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，沉迷游戏伤身。合理安排时间，享"
        "受健康生活。",
    };
    return kTexts;
}

// The picture named inside each file is looked up in that file's own folder, here particles/. An
// emitter must finish and leave its parent in under 4 seconds.
inline const std::vector<std::string>& particleFiles() {
    static const std::vector<std::string> kFiles = {"particles/block_break.plist",
                                                    "particles/particle_lihua.plist"};
    return kFiles;
}

// The source must mention gl_FragColor and u_mainColor, so renaming that uniform means changing
// the test as well.
inline const char* const kShader = "shaders/circle.frag";
// Needs a glyph for every character of the string files and the fixed texts, so a new text can
// call for a font with more characters.
inline const char* const kFont = "fonts/roundhand.ttf";

}  // namespace assets_catalogue
