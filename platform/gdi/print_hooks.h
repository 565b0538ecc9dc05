// The hook that finishes a print job once its PDF is written (for example by handing the file
// to a CUPS queue). Without a hook the PDF file in the port's folder is the job's result.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Called by ENDDOC after the PDF is complete; returning false makes ENDDOC report SP_ERROR.
// stillWanted runs the job's abort procedure (false: the user cancelled), so a finisher that
// waits keeps the abort dialog live.
using PrintJobFinisher = std::function<bool(
    const std::string &pdfHostPath, const std::string &driver, const std::string &device,
    const std::string &port, const std::function<bool()> &stillWanted)>;
void SetPrintJobFinisher(PrintJobFinisher finisher);

// The driver's stored settings for a device, asked when a printer DC is created without a
// DEVMODE: paper (DMPAPER_*) and orientation (DMORIENT_*). Returning false keeps the defaults.
using PrinterDefaults = std::function<bool(const std::string &driver, const std::string &device,
                                           int &paper, int &orientation)>;
void SetPrinterDefaults(PrinterDefaults defaults);

// The host folder a job's PDF is written to instead of the port's folder (a driver that passes
// the file on, such as a CUPS queue, spools privately). Empty: the port's folder.
using PrintSpoolFolder =
    std::function<std::string(const std::string &driver, const std::string &port)>;
void SetPrintSpoolFolder(PrintSpoolFolder folder);

}  // namespace plat
