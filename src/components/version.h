#pragma once

// Fixed at build time; shown in the About dialog and in the Windows version resource.
constexpr int KALVANO_VERSION_MAJOR = 1;
constexpr int KALVANO_VERSION_MINOR = 7;
constexpr const char* KALVANO_VERSION_SUFFIX = "";

// The maker's name (also the settings folder's name) and web address; not translated.
constexpr const char* KALVANO_VENDOR_NAME = "Velunaria Regelsysteme";
constexpr const char* KALVANO_VENDOR_URL = "https://www.velunaria-regelsysteme.example";
