#pragma once

// The printing system of the tests: while a ScriptedSpooler lives, every
// document a printer surface delivers goes to it instead of CUPS. It
// refuses the jobs it is told to, in order, and takes every other one,
// keeping what it was given (with the PDF's text, read while the file still
// exists).
//
//     pvtest::ScriptedSpooler spooler;
//     spooler.refuse(QStringLiteral("The printer Office is not accepting jobs"));
//     pv::RunPrintJob(job, body, spooler.printer());

#include <deque>
#include <memory>
#include <vector>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "charts/drawingsurface.h"
#include "reports/reportframe.h"
#include "support/pdfpages.h"

namespace pvtest {

struct SpooledJob {
    pv::SpoolJob job;
    bool refused = false;
    QString text;  // the document's text, when poppler-utils are present
};

class ScriptedSpooler {
public:
    ScriptedSpooler() { pv::InstallSpooler(std::make_unique<Installed>(*this)); }
    ~ScriptedSpooler() { pv::InstallSpooler(nullptr); }
    ScriptedSpooler(const ScriptedSpooler&) = delete;
    ScriptedSpooler& operator=(const ScriptedSpooler&) = delete;

    // The next job not yet refused is refused with `reason`.
    ScriptedSpooler& refuse(QString reason)
    {
        m_refusals.push_back(std::move(reason));
        return *this;
    }

    // Printers of the printing system, as the print dialog gives them: each
    // call makes a fresh surface for the printer `name` on Letter paper.
    pv::PrinterSource printer(const QString& name = QStringLiteral("Office")) const
    {
        return [name]() -> std::shared_ptr<pv::DrawingSurface> {
            pv::PrintDestination d;
            d.printer = name;
            d.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18));
            return std::make_shared<pv::PrinterSurface>(d);
        };
    }

    const std::vector<SpooledJob>& jobs() const { return m_jobs; }

private:
    class Installed final : public pv::PrintSpooler {
    public:
        explicit Installed(ScriptedSpooler& owner) : m_owner(owner) {}
        QString submit(const pv::SpoolJob& job) override
        {
            SpooledJob seen{job, !m_owner.m_refusals.empty(), {}};
            if (PdfToolsPresent()) seen.text = PdfText(job.file);
            QString reason;
            if (seen.refused) {
                reason = m_owner.m_refusals.front();
                m_owner.m_refusals.pop_front();
            }
            m_owner.m_jobs.push_back(std::move(seen));
            return reason;
        }

    private:
        ScriptedSpooler& m_owner;
    };

    std::deque<QString> m_refusals;
    std::vector<SpooledJob> m_jobs;
};

}  // namespace pvtest
