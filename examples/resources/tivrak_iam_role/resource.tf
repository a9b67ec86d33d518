# A custom role that combines the grants of two existing roles (their IDs come from
# tivrak_iam_grantable_roles).
resource "tivrak_iam_role" "example" {
  name          = "Storefront editor"
  description   = "Edits the storefront's property configurations"
  granted_roles = [954, 1001]
}
