#pragma once
#include "installer/msi/engine/install_session.h"

// RegisterProduct, PublishFeatures and PublishProduct: the product's record (product_record.h)
// takes this run's package facts and feature states and is stored at the end, or deleted when
// nothing of the product remains.
namespace installer::msi {

PlannedAction planRegisterProduct(Session& session);
PlannedAction planPublishFeatures(Session& session);
PlannedAction planPublishProduct(Session& session);

}  // namespace installer::msi
