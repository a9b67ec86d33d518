data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_appsec_rate_policy" "login" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  rate_policy = jsonencode({
    name                  = "Login attempts"
    description           = "Clients that post to the login page too often"
    type                  = "WAF"
    matchType             = "path"
    averageThreshold      = 5
    burstThreshold        = 8
    clientIdentifiers     = ["ip"]
    requestType           = "ClientRequest"
    sameActionOnIpv6      = true
    useXForwardForHeaders = false
    pathMatchType         = "Custom"
    pathUriPositiveMatch  = true
    path = {
      positiveMatch = true
      values        = ["/login"]
    }
    additionalMatchOptions = [
      {
        type          = "RequestMethodCondition"
        positiveMatch = true
        values        = ["POST"]
      },
    ]
  })
}

# The policy denies clients over the login rate, over IPv4 and IPv6 alike; destroying the resource
# sets both actions to none.
resource "tivrak_appsec_rate_policy_action" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  rate_policy_id     = tivrak_appsec_rate_policy.login.rate_policy_id
  ipv4_action        = "deny"
  ipv6_action        = "deny"
}
