# An API client of user jdoe that may edit property configurations in one group, with its first
# credential; the credential's secret is in the state only.
resource "tivrak_iam_api_client" "example" {
  client_name        = "storefront-ci"
  client_description = "Deploys the storefront's property configurations"
  client_type        = "CLIENT"
  authorized_users   = ["jdoe"]

  notification_emails = ["ops@example.com"]

  api_access = {
    all_accessible_apis = false
    apis = [
      {
        api_id       = 5580
        access_level = "READ-WRITE"
      },
    ]
  }

  group_access = {
    clone_authorized_user_groups = false
    groups = [
      {
        group_id = 12345
        role_id  = 14
      },
    ]
  }

  ip_acl = {
    enable = true
    cidr   = ["192.0.2.0/24"]
  }

  credential = {
    description = "Storefront CI"
  }
}
