#pragma once

// The program's identity, written into the Windows version block and given to Qt at start-up.
// CompanyName and ProductName place the application's data folder
// (<application data>/com.movik/movik_pos): changing either moves every stored file.
#define MOVIK_COMPANY_NAME "com.movik"
#define MOVIK_PRODUCT_NAME "movik_pos"
#define MOVIK_FILE_DESCRIPTION "movik_pos"
#define MOVIK_INTERNAL_NAME "movik_pos"
#define MOVIK_ORIGINAL_FILENAME "movik_pos.exe"
#define MOVIK_VERSION_TEXT "1.0.6+7"
#define MOVIK_VERSION_NUMBERS 1, 0, 6, 7
