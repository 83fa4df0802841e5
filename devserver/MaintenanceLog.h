#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <string>

class Database;

/**
 * The maintenance log of a vessel in the client's wire shapes: tickets, interventions
 * ("events"), invoices and free shopping items kept as the JSON the client reads, annual
 * budgets and envelopes per expense family, and invoice documents (PDF, JPEG or PNG) whose
 * bytes live in the media store. Times are epoch milliseconds, days "yyyy-MM-dd", money
 * euros. Refusals are HttpErrors with French texts naming the fields as the client's forms do.
 */
namespace MaintenanceLog {

/** The four kinds of records kept as JSON. */
enum class Kind { Ticket, Event, Invoice, Shopping };

/** The largest document taken, in bytes (12 MiB). */
inline constexpr std::int64_t kDocumentLimit = 12 * 1024 * 1024;
/** The most an amount may be: what a boat, or a year of its upkeep, can cost, in euros. */
inline constexpr double kMaxEuros = 1e9;
/** The most hours a count may hold: a century of an engine running day and night. */
inline constexpr double kMaxHours = 1e6;
/** The last millisecond of year 9999, the latest time a record may name. */
inline constexpr double kMaxTimeMs = 253'402'300'799'999;

/** Throws the 400 "Champ « label » invalide.". */
[[noreturn]] void refuseField(const char *label);
/** Whether a text is a day of the calendar, "yyyy-MM-dd" from year 1: "2025-02-31" and "2023-02-29" are not. */
[[nodiscard]] bool isDay(const std::string &text);
/**
 * Refuses (a 400 naming the field) a record whose ticket, intervention or document, among the
 * `fields` just sent, is not one of the record's own vessel.
 */
void checkLinks(Database &db, Kind kind, const Json::Value &record, const Json::Value &fields);

/**
 * A new record of `kind` from the client's fields: defaults for what is left out, the server's
 * id, vessel and times; a field of the wrong type, a negative amount or a missing title is a 400.
 */
[[nodiscard]] Json::Value created(Kind kind, const Json::Value &fields, const std::string &vesselId, std::int64_t nowMs);
/** `record` with the client's fields applied (null clears an optional one) and its change time. */
[[nodiscard]] Json::Value changed(Kind kind, Json::Value record, const Json::Value &fields, std::int64_t nowMs);

/** Stores a new record; its id is the record's own. */
void insert(Database &db, Kind kind, const Json::Value &record);
/** The record `id` of `kind` of the vessel; a 404 with the kind's own text when there is none. */
[[nodiscard]] Json::Value find(Database &db, Kind kind, const std::string &vesselId, const std::string &id);
void update(Database &db, const Json::Value &record);
/** Removes the record; a 404 when the vessel has no such record of that kind. */
void remove(Database &db, Kind kind, const std::string &vesselId, const std::string &id);

/** The whole log as JSON text: the six lists, newest records first, budgets by year. */
[[nodiscard]] std::string snapshot(Database &db, const std::string &vesselId);

/** The MIME type a document's first bytes show: "application/pdf", "image/jpeg", "image/png", or empty. */
[[nodiscard]] std::string documentType(std::string_view head);
/** The address a stored document is downloaded from, a path on this server. */
[[nodiscard]] std::string documentUrl(const std::string &vesselId, const std::string &documentId);
/** Whether an invoice of the vessel names the document as its own. */
[[nodiscard]] bool documentInUse(Database &db, const std::string &vesselId, const std::string &documentId);

/**
 * Gives the demo vessel a believable log, once: a dozen tickets across categories and
 * statuses with their material, interventions, invoices (one with a small PDF), shopping
 * items, and this year's budget and envelopes. The seeded document is served from samplePdf().
 */
void seedDemo(Database &db, const std::string &vesselId, std::int64_t nowMs);
/** The seeded document: a one-page PDF invoice. */
[[nodiscard]] std::string samplePdf();

} // namespace MaintenanceLog
