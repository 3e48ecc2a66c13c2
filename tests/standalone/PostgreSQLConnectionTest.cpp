#include <gmock/gmock.h>

#include "tests/standalone/PostgreSQLFixture.h"

namespace velkrund::tests {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class PostgreSQLConnectionTest : public PostgreSQLFixture {};

TEST_F(PostgreSQLConnectionTest, OpeningSaysWhatIsWrongAndNoPassword) {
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
  EXPECT_EQ(Append("t", {SetInteger(1)}),
            "EDatabaseError: Cannot append to table 't': the database is opened for reading only");
}

TEST_F(PostgreSQLConnectionTest, OneDatabaseHasOneIdentity) {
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

TEST_F(PostgreSQLConnectionTest, TablesOfAllSchemasAreKnownByTheirNames) {
  Raw.Run(
      "CREATE SCHEMA \"My Own\"; CREATE TABLE \"My Own\".t (a integer); CREATE TABLE t (b integer);"
      "CREATE TABLE \"My Own\".u (a integer); CREATE MATERIALIZED VIEW m AS SELECT 1 AS x; CREATE TEMP TABLE w (a "
      "integer);"
      "CREATE SCHEMA a; CREATE SCHEMA \"a.b\"; CREATE TABLE a.\"b.c\" (x integer); CREATE TABLE \"a.b\".c (y integer)");
  EXPECT_THAT(Names(), testing::UnorderedElementsAre("t", "m", "My Own.t", "My Own.u", R"("a"."b.c")", R"("a.b"."c")"));
  EXPECT_EQ(Open("My Own.t").Record().Fields(0).Name(), "a");
  EXPECT_EQ(Open("MY OWN.T").TableName(), "My Own.t");
  EXPECT_EQ(Open("t").Record().Fields(0).Name(), "b");
  EXPECT_FALSE(Connection->Schema().FindTable("w"));
  EXPECT_THAT(ErrorOf([&] { Connection->Schema().FindTable("a.b.c"); }),
              AllOf(HasSubstr(R"("a"."b.c")"), HasSubstr(R"("a.b"."c")")));
  const struct {
    const char *Name, *Field;  // null: none of that name
  } Exact[] = {{R"("a"."b.c")", "x"},    {R"("a.b"."c")", "y"}, {R"("t")", "b"},
               {R"("public"."t")", "b"}, {R"("b.c")", nullptr}, {R"("T")", nullptr},
               {R"("a.b.c")", nullptr},  {R"("t"")", nullptr},  {R"("a".b.c)", nullptr}};
  for (const auto& Case : Exact) {
    const auto Found = Connection->Schema().FindTable(Case.Name);
    ASSERT_EQ(Found.has_value(), Case.Field != nullptr) << Case.Name;
    EXPECT_EQ(Found ? Open(Case.Name).Record().Fields(0).Name() : "none", Case.Field ? Case.Field : "none");
  }
  EXPECT_EQ(Open(R"("a"."b.c")").TableName(), R"("a"."b.c")") << "the name finds it again";
  EXPECT_EQ(Open(R"("My Own"."u")").TableName(), "My Own.u");
  EXPECT_THAT(ErrorOf([&] { Open("m").BeginAppend(); }), HasSubstr("view"));
  Set("search_path = \"My Own\", public");
  Connection = Connect(Raw.Url());
  EXPECT_EQ(Open("t").Record().Fields(0).Name(), "a");
  EXPECT_EQ(Open("public.t").Record().Fields(0).Name(), "b");
}

TEST_F(PostgreSQLConnectionTest, AFailedTransactionIsNotCommitted) {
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
  EXPECT_EQ(Append("u", {SetInteger(1), SetInteger(1)}), "no error");
  EXPECT_THAT(ErrorOf([&] { Connection->Commit(); }), HasSubstr("u_a_key"));
  Connection->Rollback();
  EXPECT_EQ(Raw.Rows("SELECT * FROM u"), "");
  EXPECT_EQ(Append("u", {SetInteger(1)}), "no error");
}

TEST_F(PostgreSQLConnectionTest, ALostConnectionIsAnErrorAndTheTransactionGone) {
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

TEST_F(PostgreSQLConnectionTest, SettingsOfADatabaseEndNoLoadAndTheServerNoticesThatWeAreGone) {
  Raw.Run("CREATE TABLE t (a integer)");
  for (const char* Setting : {"statement_timeout = 1000", "idle_in_transaction_session_timeout = 1000",
                              "idle_session_timeout = 1000", "client_connection_check_interval = 0"})
    Set(Setting);
  Connection = Connect(Raw.Url());
  const auto Shown = [&](const std::string& Name) {
    const auto Answer = Connection->Query("SELECT current_setting('" + Name + "')");
    TKvVariant Value;
    EXPECT_TRUE(Answer->Next());
    Answer->Read(0, Value);
    return std::string(Value.AsText());
  };
  const auto ExpectNone = [&] {
    for (const char* Limit : {"statement_timeout", "idle_in_transaction_session_timeout", "idle_session_timeout"})
      EXPECT_EQ(Shown(Limit), "0") << Limit;
    EXPECT_EQ(Shown("tcp_keepalives_idle"), "60");
  };
  ExpectNone();
  EXPECT_EQ(Shown("client_connection_check_interval"), "10s");
  // Nor does what a function sets in the middle of a load.
  Connection->Begin(TIsolationLevel::RepeatableRead);
  EXPECT_EQ(Shown("tcp_user_timeout"), "300000");
  Connection->Execute("SELECT set_config('statement_timeout', '7000', false)");
  EXPECT_EQ(Append("t", {SetInteger(1)}), "no error");
  ExpectNone();
  Connection->Commit();
  EXPECT_NE(Shown("tcp_user_timeout"), "300000") << "a reader may pause";
}

TEST_F(PostgreSQLConnectionTest, ErrorsSayWhatToDo) {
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

TEST_F(PostgreSQLConnectionTest, WhatTheServerRemarksGoesToTheTrace) {
  std::vector<std::string> Lines;
  TConnectOptions Options;
  Options.Trace = [&](TTraceLevel Level, const std::string& Line) {
    Lines.push_back(std::to_string(static_cast<int>(Level)) + " " + Line);
  };
  Connection = TPostgreSQLDriver().Connect(ParseDatabaseUrl(Raw.Url()).value(), Options);
  Connection->Execute("DO $$ BEGIN RAISE WARNING 'careful'; RAISE NOTICE 'by the way'; END $$");
  EXPECT_THAT(Lines, ElementsAre("2 From the server: WARNING: careful", "3 From the server: NOTICE: by the way"));
}

}  // namespace
}  // namespace velkrund::tests
