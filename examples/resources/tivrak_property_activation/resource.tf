resource "tivrak_property" "downloads" {
  name        = "downloads.example.com"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"
  rule_format = "v2025-10-16"
}

# Activates the property's latest version on production at once, with the audit record of why
# it cannot wait for the usual review; a new version activates again.
resource "tivrak_property_activation" "example" {
  property_id = tivrak_property.downloads.id
  version     = tivrak_property.downloads.latest_version
  network     = "PRODUCTION"
  contact     = ["ops@example.com"]
  note        = "Downloads on production"

  compliance_record {
    noncompliance_reason_other {
      ticket_id                  = "CHG-1234"
      other_noncompliance_reason = "A fix for a broken download link"
    }
  }
}
