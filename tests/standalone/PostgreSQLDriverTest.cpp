#include "standalone/drivers/postgresql/PostgreSQLDriver.h"

#include <gmock/gmock.h>

#include "standalone/tables/DriverTable.h"
#include "tests/standalone/Support.h"
#include "tests/support/postgresql/PostgreSQLDatabase.h"
#include "tests/support/postgresql/TypeCases.h"

namespace velkrund::tests {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

std::unique_ptr<TConnection> Connect(const std::string& Url) {
  return TPostgreSQLDriver().Connect(ParseDatabaseUrl(Url).value(), {});
}

class PostgreSQLDriverTest : public testing::Test {
 protected:
  PostgreSQLDriverTest() {
    // What users may have set must not change what is read and written.
    for (const char* Setting :
         {"datestyle = 'German'", "intervalstyle = 'sql_standard'", "timezone = 'Asia/Kolkata'",
          "bytea_output = 'escape'", "extra_float_digits = -15", "standard_conforming_strings = off"})
      Set(Setting);
    Connection = Connect(Raw.Url());
  }

  /// For the sessions that begin from now on.
  void Set(const std::string& Setting) {
    Raw.Run("DO $do$ BEGIN EXECUTE format($q$ALTER DATABASE %I SET " + Setting + "$q$, current_database()); END $do$");
  }
  TDriverTable Open(const std::string& Name) {
    return {*Connection, Connection->Schema().FindTable(Name).value(), true};
  }
  std::vector<std::string> Names() {
    std::vector<std::string> Result;
    for (const TTableInfo& Table : Connection->Schema().Tables())
      Result.push_back(TDriverTable(*Connection, Table, false).TableName());
    return Result;
  }
  /// Appends records of one field; the error, if any.
  std::string Append(const std::string& Name, const std::vector<std::function<void(TKvVariant&)>>& Records) {
    return ErrorOf([&] {
      TDriverTable Table = Open(Name);
      Table.SetCanRecreateAutoSequence(true);
      Table.BeginAppend();
      for (const auto& SetValue : Records) {
        SetValue(Table.Record().Fields(0).Buffer());
        Table.AppendRecord();
      }
      Table.EndAppend();
    });
  }
  void EndSession() {
    Raw.Run(
        "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND datname = "
        "current_database()");
  }

  TPostgreSQLDatabase Raw;
  std::unique_ptr<TConnection> Connection;
};

const auto Integer = [](std::int64_t N) { return [N](TKvVariant& V) { V.SetInteger(N); }; };
const auto Text = [](std::string_view T) { return [T](TKvVariant& V) { V.SetText(T); }; };

TEST_F(PostgreSQLDriverTest, EveryTypeIsReadAsItsKindInsideAndOutsideOfTransactions) {
  Raw.Run(TypeDefinitions);
  int Number = 0;
  for (const TTypeCase& Case : TypeCases()) {
    SCOPED_TRACE(Case.Type);
    const std::string Name = "t" + std::to_string(++Number);
    std::string Values;
    std::vector<std::string> Expected;
    for (const auto& [Literal, Shown] : Case.Values) {
      Values += "(" + Literal + "),";
      Expected.push_back(Shown);
    }
    Expected.push_back("0 ");
    Raw.Run("CREATE TABLE " + Name + " (v " + Case.Type + "); INSERT INTO " + Name + " VALUES " + Values + "(NULL)");
    EXPECT_EQ(Rows(*Connection, Name), Expected);
    Connection->Begin(TIsolationLevel::RepeatableRead);
    EXPECT_EQ(Rows(*Connection, Name), Expected);
    Connection->Rollback();
  }
}

TEST_F(PostgreSQLDriverTest, WhatWouldChangeIsRefusedWhatFitsIsStoredExactly) {
  const auto Bytes = [](std::string_view B) { return [B](TKvVariant& V) { V.SetBytes(B); }; };
  const auto Ansi = [](TKvVariant& V) { V.SetText("\xC0\xE1", TKvKind::AnsiString); };
  const auto Unsigned = [](std::uint64_t N) { return [N](TKvVariant& V) { V.SetUnsigned(N); }; };
  const auto Real = [](double R) { return [R](TKvVariant& V) { V.SetReal(R); }; };
  const auto Amount = [](std::int64_t N) { return [N](TKvVariant& V) { V.SetCurrency({N}); }; };
  const auto Boolean = [](TKvVariant& V) { V.SetBoolean(true); };
  const auto Date = [](const char* D) { return [D](TKvVariant& V) { V.SetSysDate(*StrToSysDate(D)); }; };
  const auto Time = [](const char* T) { return [T](TKvVariant& V) { V.SetSysTime(*StrToSysTime(T)); }; };
  const auto Moment = [](const char* M) { return [M](TKvVariant& V) { V.SetDateTime(*SysStrToDateTime(M)); }; };
  struct TCase {
    std::string Type;
    std::function<void(TKvVariant&)> Set;
    const char* Stored;  // null: refused
  };
  const TCase Cases[] = {
      {"smallint", Integer(32'768), nullptr},
      {"integer", Integer(std::int64_t{1} << 31), nullptr},
      {"integer", Text("007"), nullptr},
      {"integer", Text(" 7"), nullptr},
      {"integer", Text("7"), "7"},
      {"integer", Real(1.5), nullptr},
      {"integer", Amount(15'000), nullptr},
      {"integer", Boolean, nullptr},
      {"bigint", Unsigned(1ULL << 63), nullptr},
      {"numeric", Unsigned(UINT64_MAX), "18446744073709551615"},
      {"real", Real(0.1), nullptr},
      {"real", Real(1e300), nullptr},
      {"real", Real(0.5), "0.5"},
      {"real", Integer((1 << 24) + 1), nullptr},
      {"double precision", Integer((std::int64_t{1} << 53) + 1), nullptr},
      {"double precision", Text("0.10"), nullptr},
      {"numeric(10,2)", Amount(12'345), nullptr},
      {"numeric(10,2)", Amount(12'300), "1.23"},
      {"numeric(10,2)", Text("1.005"), nullptr},
      {"numeric(3,1)", Integer(100), nullptr},
      {"numeric", Text("1.500"), "1.500"},
      {"numeric", Text("1e2"), nullptr},
      {"numeric", Text("+1"), nullptr},
      {"price", Amount(-10'000), nullptr},
      {"money", Amount(12'345), nullptr},
      {"money", Amount(-12'300), "-$1.23"},
      {"boolean", Integer(1), "t"},
      {"boolean", Integer(2), nullptr},
      {"boolean", Text("yes"), nullptr},
      {"text", Text(std::string_view("a\0b", 3)), nullptr},
      {"text", Text("\xED\xA0\x80"), nullptr},
      {"text", Text("\xC3("), nullptr},
      {"text", Bytes("b"), nullptr},
      {"text", Ansi, "Аб"},
      {"text", Real(0.30000000000000004), "0.30000000000000004"},
      {"text", Amount(15'000), "1.5"},
      {"text", Boolean, "TRUE"},
      {"text", Moment("2024-02-29 12:00:00.5"), "2024-02-29 12:00:00.500"},
      {"varchar(3)", Text("абвг"), nullptr},
      {"varchar(3)", Text("абв "), nullptr},
      {"varchar(3)", Text("абв"), "абв"},
      {"char(3)", Text("абв "), nullptr},
      {"word", Text("слово "), nullptr},
      {"name", Text(std::string_view("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")), nullptr},
      {"mood", Text("so-so"), nullptr},
      {"bytea", Text("\\x00"), nullptr},
      {"bytea", Bytes(std::string_view("\0\\", 2)), "\\\\x005c"},
      {"bytea", Ansi, "\\\\xc0e1"},
      {"date", Text("now"), nullptr},
      {"date", Text("tomorrow"), nullptr},
      {"date", Text("02/03/2024"), nullptr},
      {"date", Text("2024-02-30"), nullptr},
      {"date", Text("infinity"), "infinity"},
      {"date", Text("0044-03-15 BC"), "0044-03-15 BC"},
      {"date", Moment("2024-02-29 00:00:00.001"), nullptr},
      {"date", Moment("2024-02-29 00:00:00"), "2024-02-29"},
      {"time", Text("allballs"), nullptr},
      {"time(0)", Time("12:00:00.5"), nullptr},
      {"timestamp", Date("2024-02-29"), "2024-02-29 00:00:00"},
      {"timestamp", Text("today"), nullptr},
      {"timestamp", Text("10000-01-01 00:00:00.1234567"), nullptr},
      {"timestamp(3)", Moment("2024-02-29 00:00:00.000100"), nullptr},
      {"timestamptz", Moment("2024-02-29 12:00:00"), "2024-02-29 12:00:00+00"},
      {"interval", Text("1 day 00:00:00.1234567"), nullptr},
      {"interval(0)", Text("00:00:00.5"), nullptr},
      {"bit(3)", Text("1010"), nullptr},
      {"json", Text("{"), nullptr},
  };
  Raw.Run(TypeDefinitions);
  Raw.Run("SET timezone = 'UTC'");
  for (const TCase& Case : Cases) {
    TKvVariant Value;
    Case.Set(Value);
    SCOPED_TRACE(Case.Type + " <- " + Shown(Value));
    Raw.Run("DROP TABLE IF EXISTS s; CREATE TABLE s (v " + Case.Type + ")");
    const std::string Error = Append("s", {[](TKvVariant& V) { V.SetNull(); }, Case.Set});
    if (Case.Stored) {
      EXPECT_EQ(Error, "no error");
      EXPECT_EQ(Raw.Rows("SELECT v FROM s WHERE v IS NOT NULL"), std::string(Case.Stored) + "\n");
    } else {
      EXPECT_THAT(Error, HasSubstr("Can not append record 2 to table 's'"));
      EXPECT_THAT(Error, HasSubstr(Case.Type == "price" ? "price" : "'v'"));
      EXPECT_EQ(Raw.Rows("SELECT v FROM s"), "");
    }
  }
}

TEST_F(PostgreSQLDriverTest, TablesOfAllSchemasAreKnownByTheirNames) {
  Raw.Run(
      "CREATE SCHEMA \"My Own\"; CREATE TABLE \"My Own\".t (a integer); CREATE TABLE t (b integer);"
      "CREATE TABLE \"My Own\".u (a integer); CREATE MATERIALIZED VIEW m AS SELECT 1 AS x; CREATE TEMP TABLE w (a "
      "integer);"
      "CREATE SCHEMA a; CREATE SCHEMA \"a.b\"; CREATE TABLE a.\"b.c\" (x integer); CREATE TABLE \"a.b\".c (y integer)");
  EXPECT_THAT(Names(), testing::UnorderedElementsAre("t", "m", "My Own.t", "My Own.u", "a.b.c", "a.b.c"));
  EXPECT_EQ(Open("My Own.t").Record().Fields(0).Name(), "a");
  EXPECT_EQ(Open("MY OWN.T").TableName(), "My Own.t");
  EXPECT_EQ(Open("t").Record().Fields(0).Name(), "b");
  EXPECT_FALSE(Connection->Schema().FindTable("w"));
  EXPECT_THAT(ErrorOf([&] { Connection->Schema().FindTable("a.b.c"); }),
              AllOf(HasSubstr(R"("a"."b.c")"), HasSubstr(R"("a.b"."c")")));
  EXPECT_THAT(ErrorOf([&] { Open("m").BeginAppend(); }), HasSubstr("view"));
  Set("search_path = \"My Own\", public");
  Connection = Connect(Raw.Url());
  EXPECT_EQ(Open("t").Record().Fields(0).Name(), "a");
  EXPECT_EQ(Open("public.t").Record().Fields(0).Name(), "b");
}

TEST_F(PostgreSQLDriverTest, APartitionedTableIsAllItsRowsAParentOnlyItsOwn) {
  Raw.Run(
      "CREATE TABLE p (a integer) PARTITION BY RANGE (a);"
      "CREATE TABLE p1 PARTITION OF p FOR VALUES FROM (0) TO (10); CREATE TABLE p2 PARTITION OF p DEFAULT;"
      "CREATE TABLE parent (a integer); CREATE TABLE child (b integer) INHERITS (parent);"
      "INSERT INTO child VALUES (1, 2); INSERT INTO parent VALUES (3)");
  EXPECT_EQ(Append("p", {Integer(5), Integer(50)}), "no error");
  EXPECT_THAT(Names(), testing::UnorderedElementsAre("p", "parent", "child"));
  EXPECT_THAT(Rows(*Connection, "p"), ElementsAre("5 5", "5 50"));
  EXPECT_THAT(Rows(*Connection, "p2"), ElementsAre("5 50"));
  EXPECT_THAT(Rows(*Connection, "parent"), ElementsAre("5 3"));
  EXPECT_EQ(Open("parent").RecordCount(), 1);
  EXPECT_EQ(Connection->Execute("DELETE FROM " + Open("parent").SQLName()), 1);
  EXPECT_EQ(Connection->Execute("DELETE FROM " + Open("p").SQLName()), 2);
  EXPECT_THAT(Rows(*Connection, "child"), ElementsAre("5 1|5 2"));
}

TEST_F(PostgreSQLDriverTest, SequencesMoveBehindTheHighestKeyWhereThereIsRoom) {
  const struct {
    const char* Column;
    int Before;  // where the sequence stands; 0: at its beginning
    std::vector<int> Keys;
    const char* Next;  // nextval, or the error
  } Cases[] = {
      {"serial", 0, {7, 3}, "8\n"},
      {"integer GENERATED ALWAYS AS IDENTITY", 0, {7}, "8\n"},
      {"integer GENERATED BY DEFAULT AS IDENTITY (START 100)", 0, {7}, "100\n"},
      {"serial", 50, {7}, "51\n"},
      {"integer GENERATED BY DEFAULT AS IDENTITY (INCREMENT -1)", 0, {-7, -3}, "-8\n"},
      {"integer GENERATED BY DEFAULT AS IDENTITY (INCREMENT 10)", 0, {7}, "17\n"},
      {"integer GENERATED BY DEFAULT AS IDENTITY (MAXVALUE 5)", 0, {7, 2}, "1\n"},
      {"serial", 0, {}, "1\n"},
  };
  for (const auto& [Column, Before, Keys, Next] : Cases) {
    SCOPED_TRACE(Column);
    Raw.Run("DROP TABLE IF EXISTS \"T\"; CREATE TABLE \"T\" (\"Key\" " + std::string(Column) + ")");
    const std::string Sequence = "pg_get_serial_sequence('\"T\"', 'Key')";
    if (Before) Raw.Run("SELECT setval(" + Sequence + ", " + std::to_string(Before) + ")");
    std::vector<std::function<void(TKvVariant&)>> Records;
    for (const int Key : Keys) Records.push_back(Integer(Key));
    EXPECT_EQ(Append("T", Records), "no error");
    EXPECT_EQ(Raw.Rows("SELECT nextval(" + Sequence + ")"), Next);
  }
}

TEST_F(PostgreSQLDriverTest, AFailedTransactionIsNotCommitted) {
  Raw.Run("CREATE TABLE t (a integer)");
  Connection->Begin(TIsolationLevel::RepeatableRead);
  Connection->Execute("INSERT INTO t VALUES (1)");
  EXPECT_THAT(ErrorOf([&] { Connection->Execute("SELECT 1/0"); }), AllOf(HasSubstr("by zero"), HasSubstr("22012")));
  EXPECT_THAT(ErrorOf([&] { Connection->Commit(); }), HasSubstr("EDatabaseError"));
  Connection->Rollback();
  EXPECT_EQ(Raw.Rows("SELECT * FROM t"), "");
  // A constraint that is looked at last.
  Raw.Run("CREATE TABLE u (a integer UNIQUE DEFERRABLE INITIALLY DEFERRED)");
  Connection->Begin(TIsolationLevel::RepeatableRead);
  EXPECT_EQ(Append("u", {Integer(1), Integer(1)}), "no error");
  EXPECT_THAT(ErrorOf([&] { Connection->Commit(); }), HasSubstr("u_a_key"));
  Connection->Rollback();
  EXPECT_EQ(Raw.Rows("SELECT * FROM u"), "");
  EXPECT_EQ(Append("u", {Integer(1)}), "no error");
}

TEST_F(PostgreSQLDriverTest, ACopyThatIsOpenLetsNothingElseThrough) {
  Raw.Run("CREATE TABLE t AS SELECT generate_series(1, 100000) AS a");
  {
    TDriverTable Table = Open("t");
    ASSERT_TRUE(Table.First());
    EXPECT_THAT(ErrorOf([&] { Connection->Execute("SELECT 1"); }), HasSubstr("EDatabaseError"));
    std::int64_t Rest = 1;
    while (Table.Next()) ++Rest;
    EXPECT_EQ(Rest, 100'000);
    ASSERT_TRUE(Table.First());
  }
  EXPECT_EQ(Connection->Execute("DELETE FROM t"), 100'000);
  // Neither does a COPY of the user's own keep the connection.
  EXPECT_THAT(ErrorOf([&] { Connection->Execute("COPY t TO STDOUT"); }), HasSubstr("COPY"));
  EXPECT_THAT(ErrorOf([&] { Connection->Execute("COPY t FROM STDIN"); }), HasSubstr("COPY"));
  EXPECT_EQ(Connection->Execute("INSERT INTO t VALUES (1)"), 1);
}

TEST_F(PostgreSQLDriverTest, ALostConnectionIsAnErrorAndTheTransactionGone) {
  Raw.Run("CREATE TABLE t AS SELECT generate_series(1, 100000) AS a");
  EndSession();
  EXPECT_EQ(Connection->Execute("INSERT INTO t VALUES (0)"), 1) << "outside of transactions it is made again";
  const auto InTransaction = [&](auto Then) {
    Connection->Begin(TIsolationLevel::RepeatableRead);
    Connection->Execute("DELETE FROM t");
    const std::string Error = ErrorOf(Then);
    EXPECT_THAT(Error, HasSubstr("transaction"));
    EXPECT_THAT(ErrorOf([&] { Connection->Execute("INSERT INTO t VALUES (0)"); }), HasSubstr("transaction"));
    Connection->Rollback();
    EXPECT_EQ(Connection->Execute("UPDATE t SET a = a WHERE a = 0"), 1);
  };
  InTransaction([&] { EndSession(), Connection->Execute("INSERT INTO t VALUES (0)"); });
  InTransaction([&] {
    TDriverTable Table = Open("t");
    Table.BeginAppend();
    EndSession();
    for (int I = 0; I < 1'000'000; ++I) Table.Record().Fields(0).Buffer().SetInteger(I), Table.AppendRecord();
  });
  Connection->Begin(TIsolationLevel::RepeatableRead);
  Connection->Execute("DELETE FROM t");
  EXPECT_THAT(ErrorOf([&] { EndSession(), Connection->Commit(); }), HasSubstr("whether"));
  Connection->Rollback();
  // Rows that end too early are no end of rows.
  TDriverTable Table = Open("t");
  ASSERT_TRUE(Table.First());
  EndSession();
  EXPECT_THAT(ErrorOf([&] {
                while (Table.Next()) {
                }
              }),
              HasSubstr("EDatabaseError"));
  EXPECT_EQ(Raw.Rows("SELECT count(*) FROM t"), "100001\n");
}

TEST_F(PostgreSQLDriverTest, NoRowIsDroppedWithoutAWord) {
  Raw.Run(
      "CREATE TABLE t (a integer);"
      "CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NULL; END';"
      "CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW WHEN (NEW.a = 2) EXECUTE FUNCTION f()");
  EXPECT_THAT(Append("t", {Integer(1), Integer(2), Integer(3)}), HasSubstr("Can not append"));
}

TEST_F(PostgreSQLDriverTest, RowsMayReferToLaterOnesOfTheSameTable) {
  const std::string Columns = " (a integer PRIMARY KEY, boss integer REFERENCES ";
  Raw.Run("CREATE TABLE t" + Columns + "t, pad text); CREATE TABLE p" + Columns +
          "p, pad text) PARTITION BY RANGE (a); CREATE TABLE q PARTITION OF p DEFAULT");
  // More than one COPY takes of other tables.
  constexpr int Count = 600;
  const std::string Pad(10'000, 'x');
  for (const char* Name : {"t", "p", "q"})
    for (const int Boss : {Count, Count + 1}) {
      SCOPED_TRACE(Name);
      Connection->Begin(TIsolationLevel::RepeatableRead);
      EXPECT_THAT(ErrorOf([&] {
                    TDriverTable Table = Open(Name);
                    Table.BeginAppend();
                    for (int I = 1; I <= Count; ++I) {
                      Table.Record().Fields(0).Buffer().SetInteger(I);
                      Table.Record().Fields(1).Buffer().SetInteger(Boss);
                      Table.Record().Fields(2).Buffer().SetText(Pad);
                      Table.AppendRecord();
                    }
                    Table.EndAppend();
                  }),
                  HasSubstr(Boss == Count ? "no error" : "records 1 .. 600 to table"));
      Connection->Rollback();
    }
}

TEST_F(PostgreSQLDriverTest, OpeningSaysWhatIsWrongAndNoPassword) {
  const std::string Error = ErrorOf([&] { Connect("postgresql://user:secret@127.0.0.1:1/db?password=secret"); });
  EXPECT_THAT(Error, AllOf(HasSubstr("EDatabaseError"), HasSubstr("127.0.0.1"), testing::Not(HasSubstr("secret"))));
  // The client library takes what stands before the first "/" for a port, and says so.
  for (const char* Password : {"secret/more", "1/secret", "sec@ret/secret"})
    EXPECT_THAT(ErrorOf([&] { Connect("postgresql://user:" + std::string(Password) + "@127.0.0.1:1/db"); }),
                AllOf(HasSubstr("%XX"), testing::Not(testing::ContainsRegex("sec|ret|port 1"))));
  EXPECT_THAT(ErrorOf([&] { Connect(Raw.Url() + "_none"); }), HasSubstr("does not exist"));
  EXPECT_THAT(ErrorOf([&] { Connect(Raw.Url() + "?wrong=1"); }), HasSubstr("wrong"));
  Set("default_transaction_read_only = on");
  Raw.Run("CREATE TABLE t (a integer)");
  Connection = Connect(Raw.Url());
  EXPECT_TRUE(Connection->Capabilities().ReadOnly);
  EXPECT_EQ(Append("t", {Integer(1)}),
            "EDatabaseError: Can not append to table 't': the database is opened for reading only");
}

TEST_F(PostgreSQLDriverTest, ErrorsSayWhatToDo) {
  Raw.Run("CREATE TABLE t (a integer)");
  Raw.Run("BEGIN; LOCK TABLE t");
  Connection =
      TPostgreSQLDriver().Connect(ParseDatabaseUrl(Raw.Url()).value(), {.BusyTime = std::chrono::milliseconds(10)});
  EXPECT_THAT(ErrorOf([&] { Rows(*Connection, "t"); }), AllOf(HasSubstr("'t'"), HasSubstr("busy_seconds")));
  Raw.Run("ROLLBACK");
  const std::string Name = Raw.Url().substr(Raw.Url().rfind('/') + 1) + "_ascii";
  Raw.Run("CREATE DATABASE " + Name + " TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
  Connection = Connect(Raw.Url() + "_ascii");
  Connection->Execute(R"(CREATE TABLE t AS SELECT E'caf\xe9' AS a)");
  EXPECT_THAT(ErrorOf([&] { Rows(*Connection, "t"); }), AllOf(HasSubstr("'t'"), HasSubstr("SQL_ASCII")));
  // As docs/databases.md tells.
  Connection->Execute(
      "CREATE VIEW v AS SELECT convert_from(convert(convert_to(a, 'LATIN1'), 'LATIN1', 'UTF8'), 'UTF8') AS a FROM t");
  EXPECT_THAT(Rows(*Connection, "v"), ElementsAre("10 café"));
  Connection.reset();
  Raw.Run("DROP DATABASE " + Name);
}

TEST_F(PostgreSQLDriverTest, WhatTheServerRemarksGoesToTheTrace) {
  std::vector<std::string> Lines;
  TConnectOptions Options;
  Options.Trace = [&](TTraceLevel Level, const std::string& Line) {
    Lines.push_back(std::to_string(static_cast<int>(Level)) + " " + Line);
  };
  Connection = TPostgreSQLDriver().Connect(ParseDatabaseUrl(Raw.Url()).value(), Options);
  Connection->Execute("DO $$ BEGIN RAISE WARNING 'careful'; RAISE NOTICE 'by the way'; END $$");
  EXPECT_THAT(Lines, ElementsAre("2 From the server: WARNING: careful", "3 From the server: NOTICE: by the way"));
}

TEST_F(PostgreSQLDriverTest, OneDatabaseHasOneIdentity) {
  const auto Identity = [](const std::string& Url) {
    return TPostgreSQLDriver().Identity(ParseDatabaseUrl(Url).value(), {});
  };
  const std::string First = Identity("postgresql://anna:secret@127.0.0.1:5433/shop");
  EXPECT_EQ(Identity("postgresql:host=127.0.0.1 port=5433 dbname=shop user=other"), First);
  EXPECT_EQ(Identity("postgresql://127.0.0.1/shop?port=5433&connect_timeout=3"), First);
  EXPECT_NE(Identity("postgresql://127.0.0.1:5433/Shop"), First);
  EXPECT_NE(Identity("postgresql://127.0.0.1/shop"), First);
  EXPECT_THAT(First, testing::Not(HasSubstr("secret")));
}

}  // namespace
}  // namespace velkrund::tests
