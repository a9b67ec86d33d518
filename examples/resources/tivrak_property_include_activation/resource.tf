resource "tivrak_property_include" "common" {
  name        = "common-settings"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"
  type        = "COMMON_SETTINGS"
  rule_format = "v2025-10-16"
}

# Activates the include's latest version on production, with the audit record of the change; a
# destroy deactivates it there.
resource "tivrak_property_include_activation" "example" {
  include_id    = tivrak_property_include.common.id
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
  version       = tivrak_property_include.common.latest_version
  network       = "PRODUCTION"
  notify_emails = ["ops@example.com"]
  note          = "Common settings on production"

  compliance_record {
    noncompliance_reason_none {
      ticket_id        = "CHG-1234"
      customer_email   = "owner@example.com"
      peer_reviewed_by = "reviewer@example.com"
      unit_tested      = true
    }
  }
}
