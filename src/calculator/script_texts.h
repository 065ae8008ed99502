/*
 * Holds the wording of the dialogue and the two row pictures as compile-time constants, which the
 * script and the fret table pass to the print and input statements. The views point at string
 * literals, so they stay valid for the whole run.
 */
#pragma once

#include <string_view>

// Every text the dialogue shows, exactly as it appears on the screen.
namespace fret::texts {

inline constexpr std::string_view title = "KORVANTIL VERSION 1.0";
inline constexpr std::string_view credit = "WRITTEN BY ARNE KORVANTIL FOR LUTHIERS AND REPAIR SHOPS";
inline constexpr std::string_view date = "DATE: 09-30-92";
inline constexpr std::string_view press_enter_to_continue = "PRESS ENTER TO CONTINUE.";
inline constexpr std::string_view purpose = "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS.";
inline constexpr std::string_view public_domain = "THIS VERSION IS PUBLIC DOMAIN.";
inline constexpr std::string_view printer_on_line = "MAKE SURE PRINTER IS ON LINE.";
inline constexpr std::string_view scale_length_question = "WHAT IS THE SCALE LENGTH?";
inline constexpr std::string_view fret_count_question = "HOW MANY FRETS DO YOU WANT?";
inline constexpr std::string_view hope = "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,";
inline constexpr std::string_view pass_it_on =
    "IF YOU KNOW OTHERS WHO MAY BENFIT FROM THIS PROGRAM GIVE THEM A COPY.";
inline constexpr std::string_view thanks = "THANKS!                            ARNE KORVANTIL.";
inline constexpr std::string_view press_enter_to_end = "PRESS ENTER TO END.";

inline constexpr std::string_view fret_number = "FRET NUMBER";
// Five literal blanks, then two places before the point and three after: 24.0702 shows as 24.070.
// The printer's picture has one blank fewer.
inline constexpr std::string_view screen_row_picture = "     ##.###";
inline constexpr std::string_view printer_row_picture = "    ##.###";

}  // namespace fret::texts
