// The hook that finishes a print job once its PDF is written (for example by handing the file
// to a CUPS queue). Without a hook the PDF file in the port's folder is the job's result.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Called by ENDDOC after the PDF is complete; returning false makes ENDDOC report SP_ERROR.
using PrintJobFinisher = std::function<bool(const std::string &pdfHostPath, const std::string &driver,
                                            const std::string &device, const std::string &port)>;
void SetPrintJobFinisher(PrintJobFinisher finisher);

}  // namespace plat
