#include "tests/cli/ShopTest.h"

namespace velkrund::tests {
namespace {

class TImportTableTest : public TShopTest {
 protected:
  TImportTableTest() { RunJson({"export", "table", "-d", "sqlite:shop.db", "--all", "-o", "F"}); }

  TArguments Import(const TArguments& More) const { return ImportInto("table", More); }
};

TEST_F(TImportTableTest, OptionsDecideWhatArrives) {
  Write("typo.eif", Section("B", {"ID", "X"}, {"1|abc", "2|0.5"}));
  Write("more.eif", Section("B", {"EXTRA", "ID"}, {"'x'|1", "'y'|2"}));
  Write("alien.eif", Section("B", {"EXTRA", "OTHER"}, {"1|1"}));
  Write("twice.eif", Section("B", {"ID"}, {"1"}) + Section("B", {"ID"}, {"2"}) + Section("A", {"ID"}, {"3"}));
  Write("both.eif",
        Section("B", {"ID"}, {"1"}) +
            "[SECTION]\r\nName = F\r\nType = DSPStructure\r\nVersion = 200\r\nObjectType = 12\r\n"
            "ObjectName = F\r\nTableName =\r\nParentObject =\r\nRootNode =\r\n[DATA]\r\n [REMARKS]\r\n  \r\n"
            " [TREE]\r\n[END]\r\n");
  Write("lost.eif", Section("NONE", {"ID"}, {"1"}));
  Write("bad.eif", Section("A", {"ID"}, {"1"}) + Section("B", {"ID"}, {"1", "1"}) + Section("A", {"ID"}, {"2"}));
  Write("broken.eif", Section("A", {"ID"}, {"1"}) + Section("B", {"ID", "X"}, {"1|0.5", "2"}));
  Write("first.eif", Section("B", {"ID", "X"}, {"1|0.5", "1|0.5", "3"}));
  const std::string OneRowEach = "INSERT INTO A(ID) VALUES (100); INSERT INTO B(ID) VALUES (100);";
  CheckImports(
      "table",
      {
          {"", {"-i", "F"}, 0, "3|2", "in all 2 sections: 5 rows"},
          {"", {"-i", "first.eif"}, 1, "0|0", "append record 2 to table 'B'"},
          {OneRowEach, {"-i", "F", "--replace"}, 0, "3|2", "imported table B"},
          {OneRowEach, {"-i", "F", "--append"}, 0, "4|3", "imported table B"},
          {OneRowEach, {"-i", "F"}, 1, "1|1", "Table 'A' has 1 row, table 'B' has 1 row. Give --replace"},
          {OneRowEach, {"-i", "F", "--yes"}, 1, "1|1", "--append"},
          {"INSERT INTO B(ID) VALUES (7), (8);", {"-i", "F"}, 1, "0|2", "Table 'B' has 2 rows"},
          {"", {"-i", "F", "--section", "b"}, 0, "0|2", "section 'B'"},
          {"", {"-i", "F", "--section", "0"}, 0, "3|0", "section 'A'"},
          {"", {"-i", "F", "--section", "1", "--section", "A"}, 0, "3|2", "in all 2"},
          {"", {"-i", "F", "--section", "C"}, 1, "0|0", "has no section 'C': it holds section 0 'A' (TableData)"},
          {"", {"-i", "F", "--section", "2"}, 1, "0|0", "no section with the index 2"},
          {"", {"-i", "F", "-t", "B"}, 2, "0|0", "choose one with --section"},
          {"", {"-i", "F", "-t", "b", "--section", "A", "--fields", "id"}, 0, "0|3", "table B"},
          {"", {"-i", "F", "--section", "A", "--fields", "ID,WRONG"}, 1, "0|0", "no field 'WRONG'"},
          {"",
           {"-i", "F", "--section", "A", "--fields", "PRIEC"},
           1,
           "0|0",
           "AT, BIN, ID, NAME, PRICE; did you mean 'PRICE'?"},
          {"",
           {"-i", "lost.eif"},
           1,
           "0|0",
           "no table 'NONE' for section 0 'NONE' (TableData) in the database sqlite:empty.db: it has A, B\n"},
          // What is no table is not asked for, and named.
          {"",
           {"-i", "both.eif"},
           0,
           "0|1",
           "left out 1 section of 'both.eif' without table data: section 1 'F' (DSPStructure)\n"},
          {"", {"-i", "lost.eif", "--section", "noen"}, 1, "0|0", "'NONE' (TableData); did you mean 'NONE'?"},
          {"", {"-i", "lost.eif", "-t", "A"}, 0, "1|0", "imported table A"},
          {"", {"-i", "typo.eif"}, 1, "0|0", "velkrund: typo.eif:12: "},
          {"", {"-i", "typo.eif", "--lenient"}, 0, "0|2", "1 value could not be read and became NULL"},
          {"",
           {"-i", "more.eif"},
           1,
           "0|0",
           "lacks the field 'EXTRA' of section 0 'B' (TableData); --missing-fields skip"},
          {"", {"-i", "more.eif", "--missing-fields", "skip"}, 0, "0|2", "were left out: EXTRA"},
          {"", {"-i", "more.eif", "--fields", "ID"}, 0, "0|2", "imported table B"},
          {"", {"-i", "alien.eif"}, 1, "0|0", "has none of the fields"},
          // Sections of one table add up; only the first empties it, where that is what they are for.
          {"INSERT INTO B(ID) VALUES (1);", {"-i", "twice.eif", "--replace"}, 1, "0|1", "there are 2 sections for it"},
          {"INSERT INTO B(ID) VALUES (1);",
           {"-i", "twice.eif", "--replace", "--repeated-tables", "join"},
           0,
           "1|2",
           "in all 3"},
          {"INSERT INTO B(ID) VALUES (1);",
           {"-i", "twice.eif", "--replace", "--section", "0", "--section", "1"},
           0,
           "0|2",
           "in all 2"},
          {"", {"-i", "twice.eif"}, 0, "1|2", "in all 3"},
          {"", {"-i", "twice.eif", "--section", "B"}, 1, "0|0", "several sections of that name"},
          // Of several sections one fails: it leaves nothing, and what follows depends.
          {"", {"-i", "bad.eif"}, 1, "0|0", "--on-error continue"},
          {"", {"-i", "bad.eif", "--on-error", "stop"}, 1, "0|0", "taken back table A"},
          {"", {"-i", "bad.eif", "--on-error", "stop", "--commit", "each"}, 1, "2|0", "failed table B"},
          {"", {"-i", "bad.eif", "--on-error", "continue"}, 1, "2|0", "failed table B"},
          {OneRowEach, {"-i", "broken.eif", "--replace"}, 1, "1|1", "Field value is missing"},
      });
}

TEST_F(TImportTableTest, MalformedTextIsAnErrorUnlessAllowed) {
  Write("bytes.eif", Section("A", {"ID", "NAME"}, {"1|'x\xFFy'"}));
  EXPECT_EQ(Run(Import({"-i", "bytes.eif"})).ExitCode, 1);
  EXPECT_EQ(Counts("empty.db"), "0|0");
  EXPECT_EQ(RunJson(Import({"-i", "bytes.eif", "--allow-loss"}))["sections"][0]["malformedCharacters"], 1);
  EXPECT_EQ(Query("empty.db", "SELECT hex(NAME) FROM A"), "78EFBFBD79");
}

TEST_F(TImportTableTest, DatabasesOfTheConfiguration) {
  Write("velkrund.toml",
        "default_database = \"shop\"\nbusy_seconds = 0.1\n[database.shop]\nurl = \"sqlite:shop.db\"\n"
        "[database.mirror]\nurl = \"sqlite:empty.db\"\n");
  RunJson({"export", "table", "-t", "B", "-o", "G"});
  const auto Report = RunJson({"import", "table", "-d", "mirror", "-i", "G"});
  EXPECT_EQ(Report["database"], "mirror (sqlite:empty.db)");
  EXPECT_EQ(Counts("empty.db"), "0|2");

  // Missing databases are made only where it is said.
  EXPECT_EQ(Run({"import", "table", "-d", "sqlite:new.db", "-i", "G"}).ExitCode, 1);
  EXPECT_FALSE(Exists("new.db"));
}

TEST_F(TImportTableTest, DatabaseInfo) {
  Query("shop.db", "CREATE VIEW V AS SELECT 1");
  const auto Info = RunJson({"database", "info", "-d", "sqlite:shop.db"});
  EXPECT_EQ(Info["engine"], "SQLite");
  EXPECT_EQ(Info["readOnly"], false);
  std::string Found;
  for (const auto& Table : Info["tables"])
    Found += Table["name"].dump() + Table["kind"].dump() + Table.value("rows", nlohmann::json("?")).dump();
  EXPECT_EQ(Found, R"("A""table"3"B""table"2"V""view""?")");
  const TOutcome Text = Run({"database", "info", "-d", "sqlite:shop.db"});
  EXPECT_NE(Text.Output.find("\nA      table     3"), std::string::npos) << Text.Output;
  // A password does not show, even where the address is of no use.
  const TOutcome Secret = Run({"database", "info", "-d", "other://user:secret@host/db", "--json"});
  EXPECT_EQ(Secret.ExitCode, 1);
  EXPECT_EQ((Secret.Output + Secret.Errors).find("secret"), std::string::npos) << Secret.Output << Secret.Errors;
  EXPECT_EQ(nlohmann::json::parse(Secret.Output, nullptr, false)["exitCode"], 1);
}

}  // namespace
}  // namespace velkrund::tests
