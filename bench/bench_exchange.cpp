// Reading a time-account exchange file at the import's size limit: a real export of about 125,000
// accounts, and files of that size made of nothing but empty values. For the peak memory of one case,
// run it alone under /usr/bin/time -v (--benchmark_filter=<name>); the text itself, built once before
// the timing, stays in memory throughout and counts as 64 MiB of it.
#include <benchmark/benchmark.h>

#include "core/account_exchange.h"

namespace {

using account_exchange::max_file_bytes;

// An export of main accounts with texts of an everyday length, up to the size limit.
QByteArray large_export() {
    AccountListEntry entry;
    entry.account_kind = 1;
    entry.group = "Customers";
    entry.description_text = "Work for the customer";
    entry.project_label = "P-1234";
    entry.order_label = "O-5678";
    entry.process_label = "Development";
    entry.response_code = "RC-12";
    entry.response_texts = "meeting;review;travel;documentation";
    entry.bookable = 1;
    entry.status = "open";
    entry.date_expiration = QDate(2027, 12, 31);
    entry.available_hours = 120;
    QByteArray text;
    text.reserve(max_file_bytes);
    text.append('{');
    for (int i = 0;; ++i) {
        entry.account_id = entry.main_id = i + 1;
        entry.name = entry.main_name = QString("Account %1").arg(i);
        QByteArray member = (i == 0 ? "\"" : ", \"") + QByteArray::number(i) + "\": " +
                            QByteArray::fromStdString(json_util::dump_plain(account_exchange::account_object(entry)));
        if (text.size() + member.size() + 1 > max_file_bytes) {
            break;
        }
        text.append(member);
    }
    text.append('}');
    return text;
}

// `head`, then `piece` as often as the limit allows, then `tail`.
QByteArray filled(const QByteArray& head, const QByteArray& piece, const QByteArray& tail) {
    QByteArray text;
    text.reserve(max_file_bytes);
    text.append(head);
    while (text.size() + piece.size() + tail.size() <= max_file_bytes) {
        text.append(piece);
    }
    text.chop(1);  // the last piece's separator
    text.append(tail);
    return text;
}

// Keys "0", "1", ... each with an empty account.
QByteArray empty_accounts() {
    QByteArray text;
    text.reserve(max_file_bytes);
    text.append('{');
    for (int i = 0;; ++i) {
        QByteArray member = "\"" + QByteArray::number(i) + "\":{},";
        if (text.size() + member.size() + 1 > max_file_bytes) {
            break;
        }
        text.append(member);
    }
    text.chop(1);
    text.append('}');
    return text;
}

void read(benchmark::State& state, const QByteArray& text, bool must_pass) {
    account_exchange::ImportContext context{"Import_01.01.2026_bench", 1, {}};
    for (auto _ : state) {
        account_exchange::ImportResult result = account_exchange::read_exchange_file(text, context);
        if (result.ok != must_pass) {
            state.SkipWithError("unexpected result");
        }
        state.counters["accounts"] = static_cast<double>(result.accounts.size());
    }
    state.counters["file_MiB"] = static_cast<double>(text.size()) / (1024 * 1024);
}

void BM_ExchangeImportLargeExport(benchmark::State& state) { read(state, large_export(), true); }
void BM_ExchangeImportArrayOfEmptyObjects(benchmark::State& state) {
    read(state, filled("[", "{},", "]"), false);
}
void BM_ExchangeImportAccountOfEmptyArrays(benchmark::State& state) {
    read(state, filled("{\"0\": [", "[],", "]}"), false);
}
void BM_ExchangeImportMemberOfEmptyObjects(benchmark::State& state) {
    read(state, filled("{\"0\": {\"name\": [", "{},", "]}}"), false);
}
void BM_ExchangeImportEmptyAccounts(benchmark::State& state) { read(state, empty_accounts(), false); }

}  // namespace

BENCHMARK(BM_ExchangeImportLargeExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeImportArrayOfEmptyObjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeImportAccountOfEmptyArrays)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeImportMemberOfEmptyObjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeImportEmptyAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);
