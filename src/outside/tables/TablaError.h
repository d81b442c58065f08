#pragma once
// Every failure of the table routines: the table file (or alias) it concerns and a reason a person
// understands. A table is a dataset to its callers, so its failures are the datasets' own error.
// Errors of the dBase engine (dbase::DbaseError) reach callers as they are: they name their file.
#include "outside/dataset/DataSetError.h"

using TablaError = DataSetError;
