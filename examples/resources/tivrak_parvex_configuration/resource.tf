# An origin-cache wrapper configuration over two delivery properties, with its capacity in two
# locations (their traffic type IDs come from tivrak_parvex_locations).
resource "tivrak_parvex_configuration" "example" {
  config_name  = "storefront-wrapper"
  contract_id  = "ctr_1-ABCDE"
  comments     = "Origin cache for the storefront properties"
  property_ids = ["prp_123456", "prp_234567"]

  notification_emails       = ["ops@example.com"]
  capacity_alerts_threshold = 75

  location {
    traffic_type_id = 1
    comments        = "North America"
    capacity {
      value = 2
      unit  = "TB"
    }
  }

  location {
    traffic_type_id = 4
    comments        = "Europe"
    capacity {
      value = 800
      unit  = "GB"
    }
  }

  timeouts {
    delete = "3h"
  }
}
