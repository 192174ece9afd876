#pragma once
// Thirty locales that between them write numbers and dates every way the tests of reading care about:
// Latin and other digits (Arabic-Indic, extended Arabic-Indic, Devanagari, Bengali, Myanmar), points,
// commas, spaces and apostrophes as marks, grouping by threes and by the Indian twos, calendars that are
// not Gregorian (Buddhist, Persian, Islamic), and right-to-left forms.

namespace plat::testing {

inline constexpr const char* SampleLocales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "ko_KR", "ja_JP", "th_TH", "he_IL",
                                                "fa_IR", "ar_EG", "ar_SA", "ar_AE", "ar_MA", "ar_IQ", "ar_DZ", "ar",
                                                "ru_RU", "pl_PL", "de_CH", "es_ES", "it_IT", "pt_BR", "zh_CN", "sv_SE",
                                                "hi_IN", "ur_PK", "ps_AF", "bn_BD", "mr_IN", "my_MM"};

}  // namespace plat::testing
