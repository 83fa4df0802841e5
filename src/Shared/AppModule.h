#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>
#include <optional>

/**
 * One module of the shell: the top-level screens the signed-in window switches between,
 * each with its French title and symbol name. A value type; equal when the case is equal.
 */
class AppModule
{
    Q_GADGET

public:
    /** The cases in the order of the menus and the module bar. */
    enum class Case { Navigation, Dashboard, Analytics, Routing, Regatta, Logbook, Performance, Maintenance,
                      Instruments, Offline, Settings };
    Q_ENUM(Case)

    constexpr AppModule(Case value = Case::Navigation) noexcept // implicit: a case is a module
        : m_value(value)
    {
    }

    /** The module whose raw value is exactly `rawValue` (no trimming, no case folding). */
    [[nodiscard]] static std::optional<AppModule> fromRawValue(QStringView rawValue);
    /** The eleven modules in menu order. */
    [[nodiscard]] static const std::array<AppModule, 11> &allCases();

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }
    /** The case name in lower camel case, such as "navigation"; also the module's id. */
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    [[nodiscard]] QString title() const;
    /** The symbol name the design system draws for the module. */
    [[nodiscard]] QString systemImage() const;
    /** True for the tools kept apart from the main modules: instruments, offline, settings. */
    [[nodiscard]] bool isUtility() const;
    /**
     * The account preference that shows or hides the module: its raw value followed by
     * "ModuleEnabled" for the seven optional modules; none for navigation and the utilities,
     * which are always shown.
     */
    [[nodiscard]] std::optional<QString> settingsKey() const;
    /** The switch's value while its preference is missing or not a Boolean: off for regatta only. */
    [[nodiscard]] bool enabledByDefault() const { return m_value != Case::Regatta; }

    friend constexpr bool operator==(AppModule a, AppModule b) noexcept { return a.m_value == b.m_value; }

private:
    Case m_value;
};

/** The hash of the raw value text. */
[[nodiscard]] size_t qHash(AppModule module, size_t seed = 0);
