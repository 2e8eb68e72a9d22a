/*
 * Checks three text renderings of one small table against exact strings, so a change in
 * separators, quoting or padding fails here.
 */
#include "commands/comparison_table.h"

#include <gtest/gtest.h>

namespace {

TextTable sample() {
    // The flag true right-aligns a column, which only the aligned rendering shows.
    return TextTable{{{"Metodo", false}, {"Profondità", true}, {"Esito", false}},
                     {{"Forward Checking", "7", "completata"},
                      {"a,b", "12345", "Errore: \"x\"\tdopo\nriga"},
                      {"", "", ""}}};
}

TEST(ComparisonTable, TabSeparatedKeepsOneLinePerRow) {
    // A tab or line feed inside a cell would split it, so each becomes a space; quotes stay.
    EXPECT_EQ(tabSeparated(sample()),
              "Metodo\tProfondità\tEsito\n"
              "Forward Checking\t7\tcompletata\n"
              "a,b\t12345\tErrore: \"x\" dopo riga\n"
              "\t\t\n");
}

TEST(ComparisonTable, CommaSeparatedQuotesWhatNeedsIt) {
    // Inside quotes the tab and line feed survive unchanged, and each inner quote is doubled.
    EXPECT_EQ(commaSeparated(sample()),
              "Metodo,Profondità,Esito\n"
              "Forward Checking,7,completata\n"
              "\"a,b\",12345,\"Errore: \"\"x\"\"\tdopo\nriga\"\n"
              ",,\n");
}

TEST(ComparisonTable, AlignedColumnsCountCharactersNotBytes) {
    TextTable table = sample();
    table.rows.erase(table.rows.begin() + 1);
    table.rows.push_back({"a,b", "12345", "x"});
    // "Profondità" is 10 characters but 11 bytes in UTF-8, so 7 gets nine spaces of padding after
    // the two-space gap. The empty row leaves no trailing spaces.
    EXPECT_EQ(alignedColumns(table),
              "Metodo            Profondità  Esito\n"
              "Forward Checking           7  completata\n"
              "\n"
              "a,b                    12345  x\n");
}

}  // namespace
