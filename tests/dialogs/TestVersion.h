// The version texts of the dialog tests' own executable, shared by its resource and the tests.
#pragma once

#define TEST_COMMENTS "Rows of the version dialog"
#define TEST_COMPANY_NAME "Veltrana test bench"
#define TEST_FILE_DESCRIPTION "Dialog tests"
#define TEST_FILE_VERSION "4.3.2.1"
#define TEST_INTERNAL_NAME "dialogs-tests"
#define TEST_LEGAL_COPYRIGHT "Copyright nobody in particular"
#define TEST_LEGAL_TRADEMARKS "No marks at all"
#define TEST_ORIGINAL_FILENAME "dialogs-tests.exe"
#define TEST_PRODUCT_NAME "KAV dialogs"
#define TEST_PRODUCT_VERSION "4.3"
#define TEST_PRIVATE_BUILD "Built on the test bench"
#define TEST_SPECIAL_BUILD "Special for the version rows"
