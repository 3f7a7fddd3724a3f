#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/publisher/PropertyValue.h"

namespace Com::Hollowmar::DataAcqu::Bean {

// A purchase report for the analytics service (it grants nothing). The facade writes the
// fields into `other_prop` under their own names, in this order.
struct UloIapProps {
    double ulo_original_amount = 0;
    std::optional<std::string> ulo_original_orderid;
    std::optional<std::string> ulo_sku;
    std::int32_t ulo_sub_status = 0;
    std::optional<std::string> ulo_product_type;
    std::int32_t ulo_pay_amount = 0;
    std::optional<std::string> ulo_pay_type;
    std::optional<std::string> ulo_orderid;
    std::int32_t ulo_order_type = 0;
    std::optional<std::string> ulo_pay_reason;
    std::optional<std::string> ulo_pay_method;
    std::int32_t ulo_pay_status = 0;
    PropertyMapPtr other_prop;
};

}  // namespace Com::Hollowmar::DataAcqu::Bean
